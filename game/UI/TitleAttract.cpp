/*
 * Moves the title's balls and books their wall notes from the DSP clock alone. A position is
 * computed afresh from the beat count, with no step added up from frame to frame, so a slow frame
 * causes no drift. PositionAt gives the drawn place at any fraction of a beat, BouncesOn answers
 * for whole beats in integers, and the two must agree on start, direction and box. Start clones
 * the balls; each Update books the notes ahead, then places and scales the balls.
 */
#include "UI/TitleAttract.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"

RONDO_REGISTER(TitleAttract);

namespace {

// A coordinate moving from `offset` one unit a beat in `direction`, folded into 0..size.
double Fold(double offset, double direction, double beats, double size) {
    if (size <= 0) return 0;
    // The path repeats every 2 * size, and its second half runs backwards. With size 8, offset 3
    // and direction 1, beat 7 gives 10, which folds to 6. fmod keeps the sign, so direction -1 on
    // beat 5 gives -2, lifted to 14 and folded to 2.
    double p = std::fmod(offset + direction * beats, 2 * size);
    if (p < 0) p += 2 * size;
    return p <= size ? p : 2 * size - p;
}

// Whether a whole-unit coordinate sits on a wall on whole beat `beat`.
bool OnWall(long offset, long direction, long beat, long size) {
    if (size <= 0) return false;
    long p = (offset + direction * beat) % size;
    // Multiples of the size are the walls, even ones the near wall and odd ones the far: with size
    // 8 and offset 3 going up, beats 5 and 13 hit.
    return p == 0;
}
}  // namespace

void TitleAttract::Ball::Reflect(engine::StructBuilder<Ball>& b) {
    b.Field("start", &Ball::start)
        .Field("direction", &Ball::direction)
        .Field("color", &Ball::color);
}

void TitleAttract::Reflect(engine::TypeBuilder& t) {
    t.Field("ballTemplate", &TitleAttract::ballTemplate)
        .Field("boxMin", &TitleAttract::boxMin)
        .Field("boxSize", &TitleAttract::boxSize)
        .Field("balls", &TitleAttract::balls)
        .Field("chord", &TitleAttract::chord)
        .Field("bpm", &TitleAttract::bpm)
        .Field("volume", &TitleAttract::volume)
        .Field("lookAhead", &TitleAttract::lookAhead)
        .Field("flashScale", &TitleAttract::flashScale)
        .Field("flashSeconds", &TitleAttract::flashSeconds);
}

engine::Vector2 TitleAttract::PositionAt(size_t i, double beats) const {
    const Ball& b = balls[i];
    // Only the sign of a direction counts, and 0 moves as +1; BouncesOn reads it the same way.
    return {boxMin.x + static_cast<float>(Fold(b.start.x - boxMin.x, b.direction.x >= 0 ? 1 : -1,
                                               beats, boxSize.x)),
            boxMin.y + static_cast<float>(Fold(b.start.y - boxMin.y, b.direction.y >= 0 ? 1 : -1,
                                               beats, boxSize.y))};
}

bool TitleAttract::BouncesOn(size_t i, long beat) const {
    const Ball& b = balls[i];
    const long w = std::lround(boxSize.x), h = std::lround(boxSize.y);
    // A corner meets both walls on one beat but counts as one bounce, so it plays one note.
    return OnWall(std::lround(b.start.x - boxMin.x), b.direction.x >= 0 ? 1 : -1, beat, w) ||
           OnWall(std::lround(b.start.y - boxMin.y), b.direction.y >= 0 ? 1 : -1, beat, h);
}

void TitleAttract::Start() {
    // Written as a negation so that NaN is caught too; BeatSeconds divides by bpm.
    if (!(bpm > 0)) {
        engine::Debug::LogError("TitleAttract: bpm must be above 0; the balls stand still", this);
        bpm = 120;
    }
    engine::GameObject* templ = ballTemplate.get();
    if (!templ) engine::Debug::LogError("TitleAttract: no ball template; no balls show", this);
    if (templ) _baseScale = templ->transform().localScale();
    const double now = engine::Time::dspTime();
    const double beats = now / BeatSeconds();
    for (size_t i = 0; i < balls.size(); ++i) {
        // Far enough in the past that no flash shows before the first bounce. Both lists are
        // filled even without a template, because Schedule indexes them for every ball.
        _lastBounce.push_back(-1e9);
        // Balls start two notes apart: 0, 2, 4 and so on.
        _noteIndex.push_back(static_cast<int>(i) * 2);
        if (!templ) continue;
        engine::GameObject& ball = engine::Instantiate(*templ, templ->transform().parent());
        ball.transform().SetPosition(engine::Vector3(PositionAt(i, beats)));
        if (auto* sprite = ball.GetComponentInChildren<engine::SpriteRenderer>(true))
            sprite->color = balls[i].color;
        if (auto* trail = ball.GetComponentInChildren<engine::TrailRenderer>(true)) {
            // The trail takes the ball's colour and keeps its authored fade.
            engine::Gradient g = trail->colorGradient();
            for (int k = 0; k < g.colorKeyCount(); ++k)
                g.SetColorKey(k, {balls[i].color, g.colorKey(k).time});
            trail->SetColorGradient(g);
            // Comes after the ball is placed, so that no streak from the template's position is
            // left.
            trail->Clear();
        }
        ball.SetActive(true);
        _balls.emplace_back(ball);
    }
    _beats.Start(now, BeatSeconds());
}

void TitleAttract::Schedule(double now) {
    _beats.BookUntil(
        now + static_cast<double>(lookAhead), BeatSeconds(), [&](long beat, double at) {
            for (size_t i = 0; i < balls.size(); ++i) {
                if (!BouncesOn(i, beat)) continue;
                // `at` can lie up to `lookAhead` seconds in the future; Update shows no flash
                // while the time since it is negative, so the ball lights up on the beat.
                _lastBounce[i] = at;
                // Without a chord the note is null and the ball's index does not advance.
                _beats.Play(chord ? chord->GetNote(_noteIndex[i]++) : nullptr, at, volume, i);
            }
        });
}

void TitleAttract::Update() {
    const double now = engine::Time::dspTime();
    Schedule(now);
    const double beats = now / BeatSeconds();
    for (size_t i = 0; i < _balls.size(); ++i) {
        // `_balls` holds either a clone for every ball or none, so `i` also fits `balls` and
        // `_lastBounce`.
        engine::GameObject* ball = _balls[i].get();
        if (!ball) continue;
        ball->transform().SetPosition(engine::Vector3(PositionAt(i, beats)));
        const double since = now - _lastBounce[i];
        const float flash =
            since >= 0 && flashSeconds > 0
                ? static_cast<float>(std::exp(-since / static_cast<double>(flashSeconds)))
                : 0.0f;
        // Scaled from the template's size each frame, so flashes do not add up. At flashScale 1.6
        // a ball is 1.6 times its size on the beat and about 1.22 times after flashSeconds.
        ball->transform().SetLocalScale(_baseScale * (1 + (flashScale - 1) * flash));
    }
}
