#pragma once
// Where the meta scene's main camera looks while this content scene is shown. Applied when the
// scene starts, so that every content scene frames itself although the camera lives for the
// whole run, and again whenever the screen changes size, shape or safe area (a rotation, a
// resized window) while the scene is shown.
//
// A level frames its board, the cells of its pieces (LevelFrame::Board): as large as the screen
// allows, the totem, the next-level control and the hint placed where there is room. A scene
// with a `frameSize` shows that area round the object whole (LevelFrame::Area). Any other scene
// is shown at the object's x and y with `orthographicSize`, fitted by the camera's
// CameraMinAspectRatio.
//
//   {"name": "View", "position": [3, 2.4], "components": [{"type": "SceneCamera",
//   "orthographicSize": 4.6, "frameSize": [7, 8.4]}]}

#include "SceneManagement/LevelFrame.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"

class SceneCamera : public engine::Behaviour {
    RONDO_OBJECT(SceneCamera, engine::Behaviour)
public:
    float orthographicSize = 5;
    // The area (world units, centred on the object) a scene without a board shows whole; (0, 0):
    // none.
    engine::Vector2 frameSize;

    // Moves the main camera (keeping its z) and sets its size.
    void Apply();

    // The view of `scene`: the first SceneCamera on its objects, or null.
    static SceneCamera* Of(engine::Scene scene);
    // Where a viewport point of the main camera falls while this view is shown: the view's
    // place and size with the camera's aspect and its screen fitting (CameraMinAspectRatio),
    // whether or not the camera is there yet (a transition may still be sliding it in).
    engine::Vector2 ViewportToWorldPoint(engine::Vector2 viewport) const;

    // Whether the view is framed by LevelFrame (a board or a frameSize).
    bool Framed() const;
    // The frame for the present screen (worked out again when the screen has changed).
    const LevelFrame& Frame() const;
    // Counts the frames worked out: whoever places itself by the frame does it again when it
    // changes.
    int FrameRevision() const;
    // The totem's x and base height while this view is shown.
    engine::Vector2 TotemBase() const;

    // The controls in the safe area's top-right corner (the pause control), in pixels: the
    // frame keeps the board clear of it. The UI reports it every frame.
    static void ReserveCorner(engine::Vector2 size) { _corner = size; }

    void Start() override { Apply(); }
    void LateUpdate() override;
    static void Reflect(engine::TypeBuilder& t);

private:
    void FindBoard() const;
    void TraceFrame() const;

    static inline engine::Vector2 _corner;
    mutable bool _boardFound = false;
    mutable bool _hasBoard = false;
    mutable engine::Rect _board;
    mutable LevelFrame _frame;
    mutable FrameScreen _screen;
    mutable int _revision = 0;
    int _appliedRevision = -1;  // the frame the camera was last given
};
