#pragma once
// An intermission's film, drawn live by the engine at the screen's own resolution (so it is as
// sharp on a phone as at 2560 x 1440, and plays in the browser page, which decodes no video):
// the coming chapter's new pieces pop up one after another in the middle of the screen, each
// with a ball that comes out of it and back along a diagonal, one unit a beat at `bpm`, meeting
// it every four beats (each ball a beat after the one before). Every meeting plays the next note
// of `chord` on that beat's DSP instant and makes the piece pulse. The captions (UI texts with
// their own LocalizeText, so every language has them) fade in one after another. Beats count
// from DSP time 0, the grid the ambience's bars start on. tools/make_intermissions.py writes the
// scenes from content/video/Intermissions.json, one per chapter.
//
//   {"type": "IntermissionFilm", "pieces": [{"ref": 10}], "balls": [{"ref": 11}],
//    "captions": [{"ref": 20}, {"ref": 21}], "chord": "sounds/chords/Bells Pentatonic.chord.json"}

#include <memory>
#include <vector>

#include "Game/Audio/BeatBooking.h"
#include "Game/Audio/Chord.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/UIText.h"

class IntermissionFilm : public engine::Behaviour {
    RONDO_OBJECT(IntermissionFilm, engine::Behaviour)
public:
    static constexpr int MEETING_PERIOD_BEATS = 4;

    std::vector<engine::Ref<engine::Transform>> pieces;
    std::vector<engine::Ref<engine::Transform>> balls;  // ball i belongs to piece i
    std::vector<engine::Ref<engine::UIText>> captions;
    std::shared_ptr<Chord> chord;
    float bpm = 120;
    float volume = 0.5f;
    float lookAhead = 0.15f;
    float pieceStart = 0.8f;  // seconds after start the first piece pops up
    float pieceStep = 0.45f;  // seconds between pieces
    float popSeconds = 0.5f;
    float captionStart = 0.4f;  // seconds after start the first caption fades in
    float captionStep = 0.8f;
    float fadeSeconds = 0.7f;
    float pulseScale = 1.18f;

    // Ball `i`'s offset from its piece `beats` beats after DSP time 0.
    engine::Vector2 BallOffset(size_t i, double beats) const;
    // Whether ball `i` meets its piece on whole beat `beat`.
    static bool MeetsOn(size_t i, long beat);
    // A piece's scale factor `t` seconds after it began to pop up: 0 before, overshooting to
    // about 1.1, settling on 1.
    float PopAt(double t) const;
    // A caption's opacity `t` seconds after it began to fade in.
    float FadeAt(double t) const;

    // The notes scheduled so far: (DSP time, piece).
    const std::vector<BeatBooking::Booked>& scheduled() const { return _beats.booked(); }

    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder& t);

private:
    double BeatSeconds() const { return 60.0 / static_cast<double>(bpm); }
    double PieceTime(size_t i) const {
        return _start + static_cast<double>(pieceStart) +
               static_cast<double>(pieceStep) * static_cast<double>(i);
    }
    void Schedule(double now);

    double _start = 0;  // DSP time at start
    BeatBooking _beats;
    std::vector<engine::Vector3> _pieceScale;
    std::vector<engine::Vector3> _ballScale;
    std::vector<float> _captionAlpha;
    std::vector<double> _lastMeeting;
    int _noteIndex = 0;
};
