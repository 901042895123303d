/*
 * Frames the main camera on a scene and answers where points fall in that view. FindBoard measures
 * the blocks and emitters once, and Frame turns the board, or the frameSize area without one, into
 * a LevelFrame for the present screen, raising _revision when it does. Apply moves the camera and
 * notes the revision it used, which LateUpdate compares to see whether the camera is behind. The
 * const queries work through mutable caches, so whichever caller comes first after a screen change
 * pays for the new frame.
 */
#include "Game/View/SceneCamera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Game/Balls/Block.h"
#include "Game/Balls/Emitter.h"
#include "Game/Effects/CameraMinAspectRatio.h"
#include "Game/View/ViewTransition.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/render/Camera.h"

RONDO_REGISTER(SceneCamera);

void SceneCamera::Reflect(engine::TypeBuilder& t) {
    t.Field("orthographicSize", &SceneCamera::orthographicSize)
        .Field("frameSize", &SceneCamera::frameSize)
        .Operation("Apply", &SceneCamera::Apply);
}

namespace {

// The pieces of `scene` (its blocks and emitters): each stands on a cell of the board.
std::vector<engine::Behaviour*> Pieces(engine::Scene scene) {
    std::vector<engine::Behaviour*> pieces;
    // A scene that is not loaded gives an empty list, which FindBoard would then remember as
    // having no board.
    if (!scene.isLoaded()) return pieces;
    std::vector<engine::GameObject*> roots;
    scene.GetRootGameObjects(roots);
    std::vector<Block*> blocks;
    std::vector<Emitter*> emitters;
    for (engine::GameObject* root : roots) {
        root->GetComponentsInChildren(blocks);
        root->GetComponentsInChildren(emitters);
    }
    pieces.assign(blocks.begin(), blocks.end());
    pieces.insert(pieces.end(), emitters.begin(), emitters.end());
    return pieces;
}

}  // namespace

void SceneCamera::FindBoard() const {
    if (_boardFound) return;
    // Set before the search, so a scene without pieces is not searched again. Pieces that are
    // added or moved later do not change the board.
    _boardFound = true;
    std::vector<engine::Behaviour*> pieces = Pieces(gameObject().scene());
    // The board is the union of the pieces' cells.
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    // Positions are cell centres, hence the half unit on either side: pieces at (0, 0) and (3, 2)
    // span -0.5..3.5 by -0.5..2.5, a board of 4 by 3 units.
    for (engine::Behaviour* piece : pieces) {
        engine::Vector3 p = piece->transform().position();
        x0 = std::min(x0, p.x - 0.5f);
        y0 = std::min(y0, p.y - 0.5f);
        x1 = std::max(x1, p.x + 0.5f);
        y1 = std::max(y1, p.y + 0.5f);
    }
    _hasBoard = !pieces.empty() && std::isfinite(x0) && std::isfinite(x1);
    if (_hasBoard) _board = {x0, y0, x1 - x0, y1 - y0};
}

bool SceneCamera::Framed() const {
    FindBoard();
    return _hasBoard || (frameSize.x > 0 && frameSize.y > 0);
}

const LevelFrame& SceneCamera::Frame() const {
    FindBoard();
    FrameScreen screen = FrameScreen::Current(_corner);
    // The revision test forces the first frame to be worked out even if the screen equals the
    // default-made _screen. The returned reference is to a member that a later screen change
    // overwrites.
    if (_revision > 0 && screen == _screen) return _frame;
    _screen = screen;
    ++_revision;
    if (_hasBoard) {
        _frame = LevelFrame::Board(_board, screen);
    } else {
        engine::Vector3 p = transform().position();
        _frame = LevelFrame::Area(
            {p.x - frameSize.x / 2, p.y - frameSize.y / 2, frameSize.x, frameSize.y}, screen);
    }
    TraceFrame();
    return _frame;
}

int SceneCamera::FrameRevision() const {
    // Brings the frame up to date first, so a changed screen is already counted in the number
    // returned. An unframed view stays at 0.
    if (Framed()) Frame();
    return _revision;
}

void SceneCamera::Apply() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        engine::Debug::LogWarning("SceneCamera: there is no main camera to place", this);
        return;
    }
    engine::Vector3 at = camera->transform().position();
    auto* fit = camera->GetComponent<CameraMinAspectRatio>();
    if (Framed()) {
        // The frame decides the size; the minimum-aspect fitting would undo it.
        if (fit) fit->SetEnabled(false);
        const LevelFrame& f = Frame();
        // Read after Frame(), which may have just raised it; an older number here would make
        // LateUpdate apply the same frame again.
        _appliedRevision = _revision;
        camera->transform().SetPosition({f.centre.x, f.centre.y, at.z});
        camera->orthographicSize = f.orthographicSize;
    } else {
        // The camera outlives the scene, so a framed view shown earlier may have left the fitting
        // disabled.
        if (fit) fit->SetEnabled(true);
        engine::Vector3 here = transform().position();
        camera->transform().SetPosition({here.x, here.y, at.z});
        // A size of zero or less leaves the camera at the size it has.
        if (orthographicSize > 0) camera->orthographicSize = orthographicSize;
    }
    // The transition on the camera slides in onto this view.
    if (auto* transition = camera->GetComponent<ViewTransition>()) transition->ViewChanged();
}

// Unframed views leave at once: their place is set by Apply, not followed here.
void SceneCamera::LateUpdate() {
    if (!Framed()) return;
    // Whoever asked first (the totem, the controls) may have worked the new frame out already.
    Frame();
    // _appliedRevision starts at -1, so it differs from any real revision until a framed Apply has
    // run.
    if (_revision == _appliedRevision) return;
    // A new screen: the camera follows unless the transition is taking it away from this scene.
    engine::Camera* camera = engine::Camera::main();
    auto* transition = camera ? camera->GetComponent<ViewTransition>() : nullptr;
    // _appliedRevision stays behind here, so the test above fails again next frame and the camera
    // catches up once the transition lets go.
    if (transition && transition->TakingViewAway()) return;
    Apply();
}

SceneCamera* SceneCamera::Of(engine::Scene scene) {
    if (!scene.isLoaded()) return nullptr;
    std::vector<engine::GameObject*> roots;
    scene.GetRootGameObjects(roots);
    for (engine::GameObject* root : roots)
        if (auto* view = root->GetComponentInChildren<SceneCamera>()) return view;
    return nullptr;
}

// Maps 0..1 across the viewport to -1..1 half extents round the centre. With centre (3, 2), size 5
// and aspect 2, the viewport point (1, 0) is 10 right and 5 down: (13, -3).
engine::Vector2 SceneCamera::ViewportToWorldPoint(engine::Vector2 viewport) const {
    engine::Camera* camera = engine::Camera::main();
    float aspect = camera ? camera->aspect() : 1;
    if (Framed()) {
        const LevelFrame& f = Frame();
        return {f.centre.x + (viewport.x * 2 - 1) * f.orthographicSize * aspect,
                f.centre.y + (viewport.y * 2 - 1) * f.orthographicSize};
    }
    auto* fit = camera ? camera->GetComponent<CameraMinAspectRatio>() : nullptr;
    float size = orthographicSize;
    // Without a size of its own the view takes the fitter's base size, since FitSize is applied to
    // it on the next line, or the camera's size if there is no fitter.
    if (size <= 0) size = !camera ? 5 : fit ? fit->baseSize() : camera->orthographicSize;
    if (fit) size = CameraMinAspectRatio::FitSize(size, fit->minAspectRatio, aspect);
    size = std::clamp(size, engine::Camera::MIN_ORTHOGRAPHIC_SIZE,
                      engine::Camera::MAX_ORTHOGRAPHIC_SIZE);
    engine::Vector3 here = transform().position();
    return {here.x + (viewport.x * 2 - 1) * size * aspect, here.y + (viewport.y * 2 - 1) * size};
}

engine::Vector2 SceneCamera::TotemBase() const {
    // A view framed by frameSize alone has no totem place from a board, so it uses the bottom
    // centre of the viewport like an unframed one.
    if (Framed() && _hasBoard) return Frame().totem;
    return ViewportToWorldPoint({0.5f, 0});
}

// Runs inside Frame, once per revision, and reads the _frame and _screen just stored there.
void SceneCamera::TraceFrame() const {
    if (!engine::Trace::enabled()) return;
    const LevelFrame& f = _frame;
    const FrameScreen& s = _screen;
    // Screen pixels with y down, as pointers report them.
    auto rect = [&](engine::Rect world) {
        // `lo` is the top left corner, `hi` the bottom right, both still with y up. On a screen
        // 1000 high, lo.y 800 and hi.y 300 give a top of 200 and a height of 500.
        engine::Vector2 lo = f.ToScreen({world.x, world.yMax()}, s);
        engine::Vector2 hi = f.ToScreen({world.xMax(), world.y}, s);
        return engine::TraceValue({std::round(lo.x), std::round(s.height - lo.y),
                                   std::round(hi.x - lo.x), std::round(lo.y - hi.y)});
    };
    engine::TraceRecord record = {{"kind", "frame"},
                                  {"scene", gameObject().scene().name()},
                                  {"screen", {s.width, s.height}},
                                  {"pixelsPerPoint", s.pixelsPerPoint},
                                  {"stacked", f.stacked},
                                  {"cell", f.pixelsPerUnit},
                                  {"centre", {f.centre.x, f.centre.y}},
                                  {"corner", {s.corner.x, s.corner.y}}};
    if (_hasBoard) {
        record["board"] = rect(f.board);
        float n = f.nextSize;
        // `next` holds the centre of the control, so half its size is taken off to get the corner.
        record["next"] = rect({f.next.x - n / 2, f.next.y - n / 2, n, n});
    }
    engine::Trace::Write(record);
    if (!_hasBoard) return;
    // Collected afresh, so these rectangles show where the pieces stand now, while the board keeps
    // its first measure.
    for (engine::Behaviour* piece : Pieces(gameObject().scene())) {
        engine::Vector3 p = piece->transform().position();
        engine::Trace::Write({{"kind", "piece"},
                              {"name", piece->gameObject().name()},
                              {"rect", rect({p.x - 0.5f, p.y - 0.5f, 1, 1})}});
    }
}
