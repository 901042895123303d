#pragma once
// The solved moment: when the level's totem first reaches its top stage (Totem::solved), a
// short celebration that nobody misses and that stops no one. On the next beat of the level's
// metronome (at least LOOKAHEAD ahead, scheduled on the DSP clock like every note) the `chimes`
// play one after another, `chimeStep` beats apart; when the drawn clock reaches that beat the
// `light` flashes and fades over `lightDuration`, and the `card` ("Solved!") pops up for
// `cardDuration`, placed where the board is not: the top left corner on a landscape screen, the
// top centre on an upright one. Nothing of it takes a tap, so the level plays on; a scene change
// takes it away. One lives in the meta scene (prefabs/Solved.prefab.json).
//
// Trace: {"kind": "solvedMoment", "event": "scheduled", "chime": T, "beat": B, "notes": [[T,
// sound path], ...]} when the chimes are booked, then {"kind": "solvedMoment", "event": "shown" |
// "hidden", "drawn": D}.
//
//   {"type": "LevelSolved", "card": {"ref": 20}, "light": {"ref": 31},
//    "chimes": [{"ref": 41}, {"ref": 42}], "chimeStep": 0.5}

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

class SoundPlayer;

class LevelSolved : public engine::Behaviour {
    RONDO_OBJECT(LevelSolved, engine::Behaviour)
public:
    // Chimes are booked at least this far ahead of their instant, whatever the frame rate.
    static constexpr double LOOKAHEAD = 0.1;

    engine::Ref<engine::RectTransform> card;
    engine::Ref<engine::Graphic> light;
    std::vector<engine::Ref<SoundPlayer>> chimes;
    float chimeStep = 0.5f;  // beats between two chimes
    float lightAlpha = 0.6f;
    float lightDuration = 0.9f;
    float cardDuration = 2.8f;
    float margin = 24;  // canvas units from the screen's edges

    // The first chime's DSP instant after `solvedClock`: the next beat of a grid of
    // `beatDuration` from `origin` that is at least LOOKAHEAD after `now`.
    static double ChimeClock(double solvedClock, double now, double beatDuration, double origin);
    // The DSP instant the celebration shows at; -1 when none is coming or showing.
    double ShowClock() const { return _showAt; }
    bool Showing() const { return _showing; }

    // What the totem's solved event does: books the chimes and the light.
    void Celebrate(double solvedClock);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder& t);

private:
    void Subscribe();
    void Hide();
    void PlaceCard();
    void Draw(double since);

    double _showAt = -1;
    bool _showing = false;
    struct Faded {
        engine::Ref<engine::Graphic> graphic;
        float alpha;
    };
    std::vector<Faded> _cardGraphics;
    float _lightBase = 1;
    engine::Subscription _solved, _sceneChanged;
};
