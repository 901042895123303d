#pragma once
// A coloured gate on a grid edge. A ball of its colour is caught there: the note is scheduled
// for the instant the ball reaches the edge, the goal lights up in the first frame at or after
// that instant and tells the totem, and it stays lit for one bar after its last catch. A ball
// of another colour crosses unharmed; a dark goal shows a miss in that ball's colour.

#include <memory>

#include "Game/Balls/EdgeElement.h"
#include "Game/Timing/ColorType.h"

namespace engine {
class Animator;
class ParticleSystem;
}  // namespace engine

class AssetSwap;

class Goal : public EdgeElement {
    RONDO_OBJECT(Goal, EdgeElement)
public:
    engine::Ref<SoundPlayer> missSound;
    engine::Ref<engine::ParticleSystem> missParticles;
    engine::Ref<AssetSwap> missSwap;
    ColorType color = ColorType::Red;
    engine::Ref<engine::Animator> animator;
    // DSP instant of a pending hit; -1 when none.
    double hitClock = -1;
    // DSP instant at which the lit goal goes dark; -1 while the goal is dark.
    double deactivateClock = -1;

    ColorType Color() const { return color; }
    // White keeps the present colour; the goal's pictures follow the colour.
    void SetColor(ColorType value);
    // The tempo of the last catching ball, or null before the first catch.
    const Metronome* metronome() const { return _rhythm ? &_rhythm->metronome : nullptr; }
    bool Lit() const { return deactivateClock != -1; }

    GridAligned::Mode ExpectedSnapMode() const override { return GridAligned::Mode::Edge; }
    // A goal at (i + 0.5, j) lies on a horizontal edge, one at (i, j + 0.5) on a vertical one.
    bool Horizontal() const override;

    void PrepareCollision(Ball::Collision collision) override;
    bool ResolveCollision(Ball::Collision collision) override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder& t);

private:
    double Now() const;
    void UpdateState(double now);
    void ShowState(double drawn);
    void TraceEvent(const char* event, double clock) const;

    // Changes of the picture waiting for the drawn clock (DSP instants, -1 when none).
    double _showLit = -1;
    double _showDark = -1;

    std::shared_ptr<RhythmConfig> _rhythm;
    engine::Ref<AssetSwap> _assetSwap;
};
