#pragma once
// The title's attract loop: a few balls bounce inside the box `boxMin` + `boxSize` (world
// units, corners on whole units) behind the title, one unit a beat along each axis at `bpm`, as
// balls move in a level. Starting on whole units, every wall they meet is met on a beat, and each
// meeting plays the ball's next note of `chord` on that beat's DSP instant (scheduled `lookAhead`
// seconds ahead through the sound manager) and flashes the ball. Beats count from DSP time 0, the
// grid the title music's bars start on, so the notes fall in time with it. Positions follow the
// game's DSP instant, so the picture meets the walls when the notes sound.
//
//   {"type": "TitleAttract", "ballTemplate": {"ref": 40}, "boxMin": [-4, -1], "boxSize": [14, 8],
//   "bpm": 120,
//    "chord": "sounds/chords/Marimba Pentatonic.chord.json", "volume": 0.3,
//    "balls": [{"start": [0, 0], "direction": [1, 1], "color": "#ff6b6b"}]}

#include <memory>
#include <vector>

#include "Game/Audio/BeatBooking.h"
#include "Game/Audio/Chord.h"
#include "engine/core/Behaviour.h"

class TitleAttract : public engine::Behaviour {
    RONDO_OBJECT(TitleAttract, engine::Behaviour)
public:
    struct Ball {
        engine::Vector2 start;            // where it is on beat 0, on whole units
        engine::Vector2 direction{1, 1};  // each axis +1 or -1
        engine::Color color = engine::Color::white();

        static void Reflect(engine::StructBuilder<Ball>& b);
    };

    engine::Ref<engine::GameObject> ballTemplate;  // inactive; cloned once per ball
    engine::Vector2 boxMin{0, 0};                  // the box's bottom-left corner
    engine::Vector2 boxSize{8, 4};                 // whole units
    std::vector<Ball> balls;
    std::shared_ptr<Chord> chord;
    float bpm = 120;
    float volume = 0.3f;
    float lookAhead = 0.15f;  // seconds a note is scheduled ahead of its beat
    float flashScale = 1.6f;
    float flashSeconds = 0.18f;

    // Ball `i`'s position `beats` beats after DSP time 0.
    engine::Vector2 PositionAt(size_t i, double beats) const;
    // Whether ball `i` meets a wall on whole beat `beat`.
    bool BouncesOn(size_t i, long beat) const;
    // The notes scheduled so far: (DSP time, ball).
    const std::vector<BeatBooking::Booked>& scheduled() const { return _beats.booked(); }

    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder& t);

private:
    double BeatSeconds() const { return 60.0 / static_cast<double>(bpm); }
    void Schedule(double now);

    std::vector<engine::Ref<engine::GameObject>> _balls;
    std::vector<double> _lastBounce;  // DSP time of each ball's last wall
    std::vector<int> _noteIndex;
    BeatBooking _beats;
    engine::Vector3 _baseScale{1, 1, 1};
};
