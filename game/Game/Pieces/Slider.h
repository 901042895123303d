#pragma once
// A block the player moves along a straight rail between two end markers, with a tap (towards
// the next end) or a swipe (towards the end the finger points at). At rest it turns balls back
// like any block; while it slides it destroys every ball that reaches it, and where it comes to
// rest it clears the cell. A slide stops early, back at the middle of the current cell, when the
// slider meets another block, an occupied spot ahead on its rail, or another slider. The spot a
// resting slider covers is blocked for characters.
//
// Layout: a rail object (GridAligned) whose children are exactly two end markers (FollowAligned,
// no slider) and one or two sliders (each with a FollowAligned on the rail, Horizontal or
// Vertical). At start the slider leaves the rail and stays a top-level object.
//
//   trace: {"kind": "slider", "slider", "event": "slide" | "stop" | "arrive", "cell": [x, y], ...}

#include <vector>

#include "Game/Balls/Block.h"
#include "engine/input/PointerEventData.h"

namespace engine {
class Animator;
class Collider2D;
class Rigidbody2D;
}  // namespace engine

class FollowAligned;
class Spot;

class Slider : public Block,
               public engine::IPointerClickHandler,
               public engine::IBeginDragHandler,
               public engine::IDragHandler,
               public engine::IEndDragHandler {
    RONDO_OBJECT(Slider, Block)
public:
    // The start and end of one slide on the slide axis.
    struct SlideStats {
        float start = 0;
        float target = 0;

        // 0 when start and target are within 0.1, else +1 (towards greater values) or -1.
        int Direction() const;
        // Stores both points' slide-axis coordinates; the unit vector along the slide axis
        // times Direction (zero when there is nothing to travel).
        engine::Vector2 Setup(engine::Vector2 from, engine::Vector2 to, bool horizontal);
        float Setup(float from, float to);
        // How far `position` is from start to target, 0..1; 1 when there is nothing to travel.
        float GetProgress(float position) const;
    };

    // The shortest swipe, in screen pixels.
    static constexpr float DRAG_THRESHOLD = 30.0f;
    // Slide speed, world units per second.
    static constexpr float SPEED = 8.583333f;

    engine::Ref<SoundPlayer> slideSound;
    bool horizontal = true;
    SlideStats slideStats;
    // The end marker the next slide goes to: 0 the left or lower end, 1 the right or upper.
    int nextTargetIndex = 1;

    bool Horizontal() const { return horizontal; }
    // Also picks the horizontal or vertical look through the AssetSwap.
    void SetHorizontal(bool value);

    // The two end markers, end 0 first; rebuilt from the rail when not exactly two are known.
    const std::vector<engine::Ref<FollowAligned>>& Limits() const;

    bool IsSliding() const { return _sliding; }
    // Layer, grid following, the Slide parameter and the spot under the resting slider follow.
    void SetIsSliding(bool value);
    // 0 when not sliding, else +1 towards end 1 and -1 towards end 0.
    int SlideDirection() const;

    // Sets the slider in motion for the present slide; the Slide animation calls it by name.
    void StartMoving();
    void StartSliding() { SetIsSliding(true); }

    // True when `position` lies on this slider's line between its ends (0.1 of slack).
    bool IsOnRail(engine::Vector2 position) const;
    // position's slide-axis coordinate minus the slider's.
    float DistanceTo(engine::Vector2 position) const;
    engine::Vector2 BodyPosition() const;

    GridAligned* Aligned() const override;
    bool ResolveCollision(Ball::Collision collision) override;

    void OnPointerClick(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    static void Reflect(engine::TypeBuilder& t);

private:
    float Axis(engine::Vector2 p) const { return horizontal ? p.x : p.y; }
    float Cross(engine::Vector2 p) const { return horizontal ? p.y : p.x; }
    engine::Vector2 EndPosition(int index) const;
    // Orders the ends so that end 0 has the smaller slide-axis coordinate.
    void InitializeLimits();
    // True at an end; then the next slide goes to the other one.
    bool CheckLimits();
    // The middle of the grid cell the slider is in.
    engine::Vector2 CellMiddle() const;
    // The slide ends at the middle of the cell the slider is in.
    void Interrupt(const engine::Object* by);
    void InterruptAt(engine::Vector2 target, const engine::Object* by);
    void ResolveCollision(Slider& other);
    void ResolveCollision(Spot& spot);
    void Arrive();
    void SetVelocity(engine::Vector2 velocity);
    void TraceEvent(const char* event, engine::Vector2 at,
                    const engine::Object* by = nullptr) const;

    mutable std::vector<engine::Ref<FollowAligned>> _limits;
    engine::Ref<FollowAligned> _followAligned;
    engine::Ref<Spot> _staticBlocking;
    engine::Ref<engine::Rigidbody2D> _body;
    engine::Ref<engine::Animator> _animator;
    std::vector<engine::Collider2D*> _overlaps;  // scratch for the spot under the slider
    bool _sliding = false;
    bool _moving = false;
    bool _sliderCollisionResolved = false;
};
