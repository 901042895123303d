/*
 * Keeps no animation state that advances frame by frame: each Update reads the DSP clock and
 * recomputes scales, positions and opacities from it, so picture and sound share one clock. Start
 * must run first, since it records the start time and the authored scales and opacities that
 * Update multiplies. Update books the coming notes before it poses anything, and the booking
 * leaves each piece's meeting time in _lastMeeting, from which the pulse is drawn.
 */
#include "Game/Video/IntermissionFilm.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

RONDO_REGISTER(IntermissionFilm);

namespace {
// Ball i leaves along its own diagonal, so that up to four balls never cross.
const engine::Vector2 DIAGONALS[] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
}  // namespace

void IntermissionFilm::Reflect(engine::TypeBuilder& t) {
    t.Field("pieces", &IntermissionFilm::pieces)
        .Field("balls", &IntermissionFilm::balls)
        .Field("captions", &IntermissionFilm::captions)
        .Field("chord", &IntermissionFilm::chord)
        .Field("bpm", &IntermissionFilm::bpm)
        .Field("volume", &IntermissionFilm::volume)
        .Field("lookAhead", &IntermissionFilm::lookAhead)
        .Field("pieceStart", &IntermissionFilm::pieceStart)
        .Field("pieceStep", &IntermissionFilm::pieceStep)
        .Field("popSeconds", &IntermissionFilm::popSeconds)
        .Field("captionStart", &IntermissionFilm::captionStart)
        .Field("captionStep", &IntermissionFilm::captionStep)
        .Field("fadeSeconds", &IntermissionFilm::fadeSeconds)
        .Field("pulseScale", &IntermissionFilm::pulseScale);
}

engine::Vector2 IntermissionFilm::BallOffset(size_t i, double beats) const {
    // Out two beats and back two: a triangle wave from 0 to 2 units, 0 on the meeting beats.
    const double period = MEETING_PERIOD_BEATS;
    // fmod keeps the sign of its first argument, hence the correction below. Ball 1 at beat 0.5
    // gives -0.5, then 3.5, so d is 0.5: half a beat before it meets its piece.
    double p = std::fmod(beats - static_cast<double>(i), period);
    if (p < 0) p += period;
    const auto d = static_cast<float>(p <= period / 2 ? p : period - p);
    return DIAGONALS[i % 4] * d;
}

bool IntermissionFilm::MeetsOn(size_t i, long beat) {
    // A negative remainder does no harm, as only 0 counts. Ball 1 meets on beats 1, 5 and 9, where
    // BallOffset is 0 too.
    long p = (beat - static_cast<long>(i)) % MEETING_PERIOD_BEATS;
    return p == 0;
}

float IntermissionFilm::PopAt(double t) const {
    if (t <= 0) return 0;
    if (popSeconds <= 0 || t >= popSeconds) return 1;
    // An ease-out with a little overshoot.
    const double x = t / static_cast<double>(popSeconds);
    const double back = 1.7;
    // Gives 0 at x = 0 and 1 at x = 1, with the peak near x = 0.58.
    const double y = 1 + (back + 1) * std::pow(x - 1, 3) + back * std::pow(x - 1, 2);
    return static_cast<float>(y);
}

float IntermissionFilm::FadeAt(double t) const {
    if (t <= 0) return 0;
    if (fadeSeconds <= 0) return 1;
    return static_cast<float>(std::min(1.0, t / static_cast<double>(fadeSeconds)));
}

void IntermissionFilm::Start() {
    // Written as a negation so that NaN is caught too; BeatSeconds divides by bpm.
    if (!(bpm > 0)) {
        engine::Debug::LogError("IntermissionFilm: bpm must be above 0; 120 is used", this);
        bpm = 120;
    }
    if (balls.size() > pieces.size())
        engine::Debug::LogError(
            "IntermissionFilm: more balls than pieces; the extra balls stay hidden", this);
    _start = engine::Time::dspTime();
    // Null references still get an entry, which keeps the indexes in step with the lists.
    for (auto& p : pieces) _pieceScale.push_back(p ? p->localScale() : engine::Vector3::one());
    for (auto& b : balls) _ballScale.push_back(b ? b->localScale() : engine::Vector3::one());
    for (auto& c : captions) _captionAlpha.push_back(c ? c->color.a : 1.0f);
    // A meeting so long past that its pulse has fully decayed.
    _lastMeeting.assign(pieces.size(), -1e9);
    _beats.Start(_start, BeatSeconds());
    Update();
}

void IntermissionFilm::Schedule(double now) {
    _beats.BookUntil(
        now + static_cast<double>(lookAhead), BeatSeconds(), [&](long beat, double at) {
            for (size_t i = 0; i < std::min(pieces.size(), balls.size()); ++i) {
                // A ball plays once its piece has popped up.
                if (!MeetsOn(i, beat) || at < PieceTime(i) + static_cast<double>(popSeconds))
                    continue;
                // Usually still in the future, by up to lookAhead; Update holds the pulse at 1
                // until that instant.
                _lastMeeting[i] = at;
                // The pieces share one index, so the chord advances in booking order, whichever
                // ball meets.
                _beats.Play(chord ? chord->GetNote(_noteIndex++) : nullptr, at, volume, i);
            }
        });
}

void IntermissionFilm::Update() {
    const double now = engine::Time::dspTime();
    Schedule(now);
    const double beats = now / BeatSeconds();
    for (size_t i = 0; i < pieces.size(); ++i) {
        engine::Transform* piece = pieces[i].get();
        if (!piece) continue;
        const double since = now - _lastMeeting[i];
        // Jumps to pulseScale at the meeting, then decays: 1.18 falls to about 1.07 after 0.12 s.
        const float pulse =
            since >= 0 ? 1 + (pulseScale - 1) * static_cast<float>(std::exp(-since / 0.12)) : 1;
        const float pop = PopAt(now - PieceTime(i));
        piece->SetLocalScale(_pieceScale[i] * (pop * pulse));
        if (i >= balls.size() || !balls[i]) continue;
        engine::Transform* ball = balls[i].get();
        // The same threshold as in Schedule, so a ball appears when its meetings may begin to
        // sound.
        const bool shown = now >= PieceTime(i) + static_cast<double>(popSeconds);
        ball->SetLocalScale(_ballScale[i] * (shown ? 1.0f : 0.0f));
        const engine::Vector3 at = piece->position();
        const engine::Vector2 offset = BallOffset(i, beats);
        ball->SetPosition({at.x + offset.x, at.y + offset.y, at.z});
    }
    for (size_t k = 0; k < captions.size(); ++k) {
        engine::UIText* text = captions[k].get();
        if (!text) continue;
        // With the defaults, caption 2 starts at 0.4 + 2 * 0.8 = 2.0 s and is full at 2.7 s.
        const double t = now - _start - static_cast<double>(captionStart) -
                         static_cast<double>(captionStep) * static_cast<double>(k);
        text->color.a = _captionAlpha[k] * FadeAt(t);
    }
}
