#pragma once
// A piece lights up when it plays a note: every scheduled play of one of its sound players
// (SoundPlayer::Play(clock)) books a flash for the note's instant, and the flash starts in the
// first frame whose drawn clock (DspClockSource::VisualNow) is at or after that instant, then
// fades out over `duration` seconds of the same clock.
//   {"type": "NoteFlash", "flash": {"ref": 12}, "peakAlpha": 0.75, "duration": 0.18}
// With a trace open, every flash writes {"kind": "flash", "piece", "clock", "frame", "drawn"}:
// the note's instant, the frame that shows it and that frame's drawn clock.

#include <array>
#include <cstddef>

#include "Game/Audio/NoteVisual.h"
#include "engine/core/Behaviour.h"
#include "engine/render/SpriteRenderer.h"

class NoteFlash : public engine::Behaviour, public NoteVisual {
    RONDO_OBJECT(NoteFlash, engine::Behaviour)
public:
    // The glow drawn over the piece: its colour is kept, its alpha is set here; it is hidden
    // while no flash shows.
    engine::Ref<engine::SpriteRenderer> flash;
    float peakAlpha = 0.75f;
    double duration = 0.18;  // seconds of the drawn clock

    // Books a flash for the note at DSP instant `clock`. Instants already booked are kept once;
    // when every slot is taken the latest booking gives way to an earlier one.
    void Schedule(double clock) override;
    // Instants booked and not yet shown.
    int Pending() const { return static_cast<int>(_pending); }
    // The alpha the glow shows now.
    float Alpha() const { return _alpha; }
    // The note instant of the flash showing (or shown last), -1 before any.
    double LastFlashClock() const { return _flashClock; }

    static constexpr size_t MAX_PENDING = 16;

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder& t);

private:
    void Apply(float alpha);

    std::array<double, MAX_PENDING> _instants{};  // ascending
    size_t _pending = 0;
    double _flashClock = -1;
    float _alpha = 0;
};
