#pragma once
// What a pointer event handler receives, and the handler interfaces a component implements
// to take pointer events (the event system finds them on the object under the pointer).

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class IScreenMapping;

struct PointerEventData {
    int pointerId = -1;                                // -1 the mouse, 0, 1, ... touches
    Vector2 position;                                  // screen pixels, now
    Vector2 pressPosition;                             // screen pixels, where it went down
    Vector2 delta;                                     // screen pixels moved since the last event
    Vector3 worldPosition;                             // position in world units
    const IScreenMapping* pressEventCamera = nullptr;  // the camera that received the press
    double clickTime = 0;                              // unscaled time of the last click
    int clickCount = 0;
    bool dragging = false;
    bool eligibleForClick = false;
    Ref<GameObject> pointerPress;           // the object that took the press
    Ref<GameObject> pointerDrag;            // the object that took begin-drag
    Ref<GameObject> pointerCurrentRaycast;  // the object under the pointer now
    bool used = false;
    void Use() { used = true; }
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
// The mouse moved onto / off an object (touches do not hover).
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

}  // namespace engine
