/*
 * Turns the presses, moves and releases of numbered pointers into handler calls on scene objects.
 * Each entry point records the new position, raycasts for the object under the pointer, then
 * searches from it up the parents for a handler. What PointerDown stores in the pointer's data
 * (pressed object, drag object, click eligibility) decides what PointerMove and PointerUp send
 * later. Negative pointer ids are the mouse and the only ones that hover.
 */
#include "engine/input/EventSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScreenMapping.h"

namespace engine {

namespace {

template <class H>
bool HasHandler(const GameObject& go) {
    for (auto& c : go.components()) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (b && b->isActiveAndEnabled() && dynamic_cast<H*>(b)) return true;
    }
    return false;
}

bool HasHoverHandler(const GameObject& go) {
    return HasHandler<IPointerEnterHandler>(go) || HasHandler<IPointerExitHandler>(go);
}

bool HasDragHandler(const GameObject& go) {
    return HasHandler<IBeginDragHandler>(go) || HasHandler<IDragHandler>(go) ||
           HasHandler<IEndDragHandler>(go);
}

// The object itself or its nearest parent that passes `has`.
template <class Has>
GameObject* FindUp(GameObject* go, Has has) {
    // An inactive object is passed over, not the end of the search: its parents are still tried.
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
        if (t->gameObject().activeInHierarchy() && has(t->gameObject())) return &t->gameObject();
    return nullptr;
}

template <class H>
GameObject* FindHandler(GameObject* go) {
    return FindUp(go, [](const GameObject& g) { return HasHandler<H>(g); });
}

// Calls `call` on every enabled component of `go` that handles H.
template <class H, class Call>
void Execute(GameObject* go, Call call) {
    // Takes null, so callers can pass a handler that wasn't found or an object that has since
    // gone.
    if (!go || !go->activeInHierarchy()) return;
    auto& components = go->components();
    // Goes by index and reads the size anew each round, because a handler may add components and
    // so invalidate iterators.
    for (size_t i = 0; i < components.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(components[i].get());
        if (!b || !b->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<H*>(b)) call(*h);
    }
}

}  // namespace

GameObject* EventSystem::HandlerObject(GameObject* hit) {
    GameObject* handler = FindUp(hit, [](const GameObject& g) {
        return HasHandler<IPointerDownHandler>(g) || HasHandler<IPointerUpHandler>(g) ||
               HasHandler<IPointerClickHandler>(g) || HasHoverHandler(g) || HasDragHandler(g);
    });
    return handler ? handler : hit;
}

EventSystem::EventSystem() {
    _pointers.reserve(12);
    _hits.reserve(16);
}

EventSystem* EventSystem::current() {
    auto* input = InputSystem::Current();
    return input ? &input->eventSystem() : nullptr;
}

void EventSystem::AddRaycaster(IRaycaster* raycaster) {
    if (!raycaster ||
        std::find(_raycasters.begin(), _raycasters.end(), raycaster) != _raycasters.end())
        return;
    _raycasters.push_back(raycaster);
    // A stable sort keeps raycasters of equal priority in the order they were added.
    std::stable_sort(_raycasters.begin(), _raycasters.end(),
                     [](IRaycaster* a, IRaycaster* b) { return a->priority() > b->priority(); });
}

void EventSystem::RemoveRaycaster(IRaycaster* raycaster) {
    std::erase(_raycasters, raycaster);
}

EventSystem::Pointer& EventSystem::Get(int pointerId) {
    for (auto& p : _pointers)
        if (p.data.pointerId == pointerId) return p;
    // Entries stay after the release, so a pointer's last press, click time and hovered object are
    // there for its next press. The reference points into the vector and holds only until growth
    // moves it; the room reserved in the constructor puts that off.
    Pointer& p = _pointers.emplace_back();
    p.data.pointerId = pointerId;
    return p;
}

const PointerEventData* EventSystem::GetPointer(int pointerId) const {
    for (auto& p : _pointers)
        if (p.data.pointerId == pointerId) return &p.data;
    return nullptr;
}

bool EventSystem::IsPointerPressed(int pointerId) const {
    for (auto& p : _pointers)
        if (p.data.pointerId == pointerId) return p.pressed;
    return false;
}

GameObject* EventSystem::Raycast(PointerEventData& data) {
    _hits.clear();
    for (IRaycaster* r : _raycasters) {
        size_t before = _hits.size();
        r->Raycast(data, _hits);
        // Starts at this raycaster's own hits. Those that are gone or inactive are skipped, and
        // the next raycaster is asked only when none is left.
        for (size_t i = before; i < _hits.size(); ++i)
            if (GameObject* go = _hits[i].gameObject.get(); go && go->activeInHierarchy()) {
                data.pointerCurrentRaycast = go;
                return go;
            }
    }
    data.pointerCurrentRaycast = nullptr;
    return nullptr;
}

void EventSystem::UpdatePosition(PointerEventData& data, Vector2 screen) {
    // The camera that took the press may be gone by now (a scene change in mid-drag): a handler
    // never gets a pointer to it; the mapping in use stands in.
    if (data.pressEventCamera && data.pressEventCamera != &ScreenMapping::Main())
        data.pressEventCamera = &ScreenMapping::Main();
    // Needs the old position, so it comes before the overwrite: from (100, 50) to (110, 50) gives
    // (10, 0).
    data.delta = screen - data.position;
    data.position = screen;
    data.worldPosition = ScreenMapping::Main().ScreenToWorldPoint(screen);
    data.used = false;
}

void EventSystem::PointerDown(int pointerId, Vector2 screen) {
    Pointer& p = Get(pointerId);
    PointerEventData& d = p.data;
    if (p.pressed) PointerUp(pointerId, d.position);  // a lost release: finish the old press first
    UpdatePosition(d, screen);
    // The way from the pointer's last known place to a new press is no movement.
    d.delta = {};
    d.pressPosition = screen;
    d.pressEventCamera = &ScreenMapping::Main();
    d.dragging = false;
    d.eligibleForClick = true;
    p.pressed = true;

    GameObject* over = Raycast(d);
    UpdateHover(p, over);
    GameObject* press = FindHandler<IPointerDownHandler>(over);
    Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    // An object that only handles clicks becomes the pressed one, but gets no down event.
    if (!press) press = FindHandler<IPointerClickHandler>(over);

    // Time runs from the previous press, not the first: presses of one object at 10.0, 10.2 and
    // 10.4 count 1, 2 and 3. The count is set after the down handlers have run, so they still see
    // the former one.
    double now = Time::unscaledTime();
    if (press && p.lastPress.get() == press && now - d.clickTime < CLICK_INTERVAL)
        ++d.clickCount;
    else
        d.clickCount = 1;
    d.clickTime = now;
    d.pointerPress = press;
    // Searched from the hit object, not from the pressed one, so a list can take the drag of a
    // button inside it.
    d.pointerDrag = FindUp(over, HasDragHandler);
}

void EventSystem::PointerMove(int pointerId, Vector2 screen) {
    Pointer& p = Get(pointerId);
    UpdatePosition(p.data, screen);
    if (!p.pressed) {
        // A touch that isn't down has nothing to hover, so its raycast is spared.
        if (pointerId < 0) UpdateHover(p, Raycast(p.data));
        return;
    }
    UpdateHover(p, Raycast(p.data));
    ProcessDrag(p.data);
}

void EventSystem::UpdateHover(Pointer& p, GameObject* over) {
    if (p.data.pointerId >= 0) return;
    GameObject* target = FindUp(over, HasHoverHandler);
    GameObject* old = p.hovered.get();
    if (target == old) return;
    // Stored before the handlers run, so a nested call already compares with the new target.
    p.hovered = target;
    Execute<IPointerExitHandler>(old, [&](IPointerExitHandler& h) { h.OnPointerExit(p.data); });
    Execute<IPointerEnterHandler>(target,
                                  [&](IPointerEnterHandler& h) { h.OnPointerEnter(p.data); });
}

void EventSystem::ProcessDrag(PointerEventData& d) {
    GameObject* drag = d.pointerDrag.get();
    if (!drag) return;
    if (!d.dragging) {
        float threshold = Engine::Current().settings().dragThreshold;
        // Squares are compared to save the root. With a threshold of 10, a move of (6, 8) is
        // exactly at the limit and doesn't yet start a drag.
        if ((d.position - d.pressPosition).SqrMagnitude() <= threshold * threshold) return;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        d.dragging = true;
        // Holds for the rest of the press: coming back to the starting point doesn't bring the
        // click back.
        d.eligibleForClick = false;
        // Another object took the drag: the pressed one is let go now.
        if (GameObject* press = d.pointerPress.get(); press && press != drag) {
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            // Cleared so that PointerUp doesn't send this object a second up event.
            d.pointerPress = nullptr;
        }
    }
    // Read again from the data, since the begin-drag handler may have changed it. The first drag
    // event follows begin-drag in the same call.
    Execute<IDragHandler>(d.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::PointerUp(int pointerId, Vector2 screen) {
    Pointer& p = Get(pointerId);
    PointerEventData& d = p.data;
    if (!p.pressed) return;
    // A release at a new place counts as a move first, so a quick flick without move events ends
    // as a drag and not as a click.
    if (screen != d.position) {
        UpdatePosition(d, screen);
        Raycast(d);
        ProcessDrag(d);
    }
    // Cleared before the handlers, which therefore see IsPointerPressed as false.
    p.pressed = false;
    GameObject* over = Raycast(d);
    UpdateHover(p, over);
    GameObject* press = d.pointerPress.get();
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    // The click handler nearest to the object now under the pointer must be the pressed object
    // itself; a release over another of its children still clicks.
    if (press && d.eligibleForClick && FindHandler<IPointerClickHandler>(over) == press)
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    if (d.dragging)
        Execute<IEndDragHandler>(d.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    // Kept for the click count of the next press, as pointerPress is cleared below.
    p.lastPress = press;
    d.pointerPress = nullptr;
    d.pointerDrag = nullptr;
    d.dragging = false;
    d.eligibleForClick = false;
}

}  // namespace engine
