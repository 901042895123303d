// An intermission's film: each ball goes out along its own diagonal and comes back to its piece
// every four beats, a beat after the ball before it; a meeting plays a note on exactly its beat
// once the piece has popped up, and never one that had passed when the film began; pieces pop up
// in turn and captions fade in in turn.

#include <gtest/gtest.h>

#include <cmath>

#include "Game/Video/IntermissionFilm.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

using engine::GameObject;

namespace {

// Builds a small film in a headless engine and tests it at two levels. BallOffset, MeetsOn, PopAt
// and FadeAt are asked directly for chosen beats or seconds, while the schedule and the objects'
// scale and alpha are read after frames have run. The expected notes are worked out from MeetsOn
// and the film's own timing fields, so a retimed film still passes if its parts agree.
class IntermissionFilmTest : public testsupport::EngineTest {
protected:
    // The object stays inactive until the lists are filled, so the film first becomes active with
    // its pieces, balls and caption in place.
    IntermissionFilm& Make(int count) {
        auto& go = GameObject::Create("Film");
        go.SetActive(false);
        auto& film = go.AddComponent<IntermissionFilm>();
        for (int i = 0; i < count; ++i) {
            auto& piece = GameObject::Create("Piece");
            piece.transform().SetPosition({static_cast<float>(3 * i), 0, 0});
            film.pieces.emplace_back(&piece.transform());
            film.balls.emplace_back(&GameObject::Create("Ball").transform());
        }
        auto& caption = GameObject::Create("Caption");
        film.captions.emplace_back(&caption.AddComponent<engine::UIText>());
        go.SetActive(true);
        return film;
    }
};

TEST_F(IntermissionFilmTest, BallsLeaveAlongTheirDiagonalAndMeetTheirPieceEveryFourBeats) {
    IntermissionFilm& film = Make(2);
    // Ball 1 runs one beat behind ball 0 with x mirrored: at beat 0 it is one beat short of its
    // piece, hence {-1, 1}.
    const struct {
        size_t ball;
        double beats;
        engine::Vector2 offset;
    } cases[] = {{0, 0, {0, 0}},  {0, 1, {1, 1}},         {0, 2, {2, 2}}, {0, 3, {1, 1}},
                 {0, 4, {0, 0}},  {0, 0.5, {0.5f, 0.5f}}, {1, 1, {0, 0}}, {1, 2, {-1, 1}},
                 {1, 3, {-2, 2}}, {1, 0, {-1, 1}},        {0, -1, {1, 1}}};
    for (const auto& c : cases) {
        const engine::Vector2 o = film.BallOffset(c.ball, c.beats);
        EXPECT_NEAR(o.x, c.offset.x, 1e-5f) << "ball " << c.ball << " beat " << c.beats;
        EXPECT_NEAR(o.y, c.offset.y, 1e-5f) << "ball " << c.ball << " beat " << c.beats;
    }
    // Negative beats check that the four-beat cycle wraps below zero: ball 3 is home at beat -1,
    // as -1 - 3 = -4. Balls 2 and 3 go beyond the two made here, so the answers must follow from
    // the index alone.
    for (long beat = -8; beat < 16; ++beat)
        for (size_t ball = 0; ball < 4; ++ball) {
            const engine::Vector2 o = film.BallOffset(ball, static_cast<double>(beat));
            const bool home = std::fabs(o.x) < 1e-5f && std::fabs(o.y) < 1e-5f;
            EXPECT_EQ(IntermissionFilm::MeetsOn(ball, beat), home) << ball << " " << beat;
        }
}

TEST_F(IntermissionFilmTest, NotesFallOnTheMeetingBeatsOnceEachPieceIsUp) {
    RunUntil(0.7);  // the film begins between beats
    IntermissionFilm& film = Make(3);
    RunUntil(10);
    // The film's time counts from the first frame after it was made, one frame past 0.7.
    const double start = 0.7 + 1.0 / 60;
    std::vector<std::pair<double, size_t>> want;
    for (long beat = 0; beat <= 20; ++beat)
        for (size_t piece = 0; piece < 3; ++piece) {
            // Multiples of 0.5 are exact in binary, so the times can be compared with ==.
            const double at = 0.5 * static_cast<double>(beat);
            const double up = start + film.pieceStart +
                              film.pieceStep * static_cast<double>(piece) + film.popSeconds;
            if (at >= up && IntermissionFilm::MeetsOn(piece, beat)) want.emplace_back(at, piece);
        }
    std::vector<std::pair<double, size_t>> got;
    // Notes scheduled beyond 10 s are dropped, because `want` ends at beat 20, which is 10 s.
    for (const auto& s : film.scheduled())
        if (s.time <= 10) got.emplace_back(s.time, s.index);
    EXPECT_EQ(got, want);
    // Two empty lists would also be equal; this rules that out.
    EXPECT_GE(got.size(), 10u);
}

TEST_F(IntermissionFilmTest, PiecesPopUpAndCaptionsFadeIn) {
    IntermissionFilm& film = Make(1);
    EXPECT_FLOAT_EQ(film.PopAt(-0.1), 0);
    EXPECT_GT(film.PopAt(film.popSeconds * 0.7), 1.0f) << "it overshoots";
    EXPECT_FLOAT_EQ(film.PopAt(film.popSeconds), 1);
    EXPECT_FLOAT_EQ(film.FadeAt(0), 0);
    EXPECT_NEAR(film.FadeAt(film.fadeSeconds / 2), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(film.FadeAt(10), 1);
    // One frame must already have applied the hidden state to the objects.
    Step();
    EXPECT_FLOAT_EQ(film.captions[0]->color.a, 0) << "not shown before its time";
    EXPECT_FLOAT_EQ(film.pieces[0]->localScale().x, 0);
    RunUntil(4);
    EXPECT_FLOAT_EQ(film.captions[0]->color.a, 1);
    EXPECT_GT(film.pieces[0]->localScale().x, 0.9f);
}

}  // namespace
