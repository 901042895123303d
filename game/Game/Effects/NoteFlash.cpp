#include "Game/Effects/NoteFlash.h"

#include <algorithm>
#include <cmath>

#include "Game/Timing/DspClockSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

RONDO_REGISTER(NoteFlash);

void NoteFlash::Reflect(engine::TypeBuilder& t) {
    t.Field("flash", &NoteFlash::flash)
        .Field("peakAlpha", &NoteFlash::peakAlpha)
        .Field("duration", &NoteFlash::duration);
}

void NoteFlash::Awake() {
    peakAlpha = std::clamp(std::isfinite(peakAlpha) ? peakAlpha : 0.75f, 0.0f, 1.0f);
    if (!std::isfinite(duration) || duration <= 0) duration = 0.18;
    Apply(0);
}

void NoteFlash::OnDisable() {
    _pending = 0;
    Apply(0);
}

void NoteFlash::Schedule(double clock) {
    if (!std::isfinite(clock)) return;
    auto* end = _instants.begin() + _pending;
    auto* at = std::lower_bound(_instants.begin(), end, clock);
    if (at != end && *at == clock) return;
    if (_pending == MAX_PENDING) {
        if (at == end) return;  // later than everything booked: the earlier notes come first
        --_pending;
        --end;
    }
    std::copy_backward(at, end, end + 1);
    *at = clock;
    ++_pending;
}

void NoteFlash::LateUpdate() {
    const double now = DspClockSource::VisualNow();
    size_t due = 0;
    // Grid instants are sums of beats from the grid's origin: one that reads a rounding error
    // after this frame's clock is on it, not in the next frame.
    while (due < _pending && _instants[due] <= now + 1e-9) ++due;
    if (due > 0) {
        // Several notes due in one frame show as one flash, from the latest of them.
        _flashClock = _instants[due - 1];
        std::copy(_instants.begin() + due, _instants.begin() + _pending, _instants.begin());
        _pending -= due;
        if (engine::Trace::enabled())
            engine::Trace::Write({{"kind", "flash"},
                                  {"piece", gameObject().name()},
                                  {"clock", _flashClock},
                                  {"frame", engine::Time::frameCount()},
                                  {"drawn", now}});
    }
    if (_flashClock < 0) return;
    const double age = now - _flashClock;
    if (age >= duration - 1e-9) {  // a hair of rounding must not leave a faint glow on
        if (_alpha != 0) Apply(0);
        return;
    }
    const double fade = 1 - std::max(age, 0.0) / duration;
    Apply(static_cast<float>(peakAlpha * fade * fade));
}

void NoteFlash::Apply(float alpha) {
    _alpha = alpha;
    engine::SpriteRenderer* glow = flash.get();
    if (!glow) return;
    glow->color.a = alpha;
    glow->SetEnabled(alpha > 0);
}
