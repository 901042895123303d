#pragma once
// Pointer positions of input events in world units.

#include "engine/input/PointerEventData.h"

class EventExtensions {
public:
    // The pointer position converted with the camera that received the press (the main
    // camera's mapping when the event names none).
    static engine::Vector3 WorldPoint(const engine::PointerEventData& eventData);
    // The same point with z replaced by `zPosition`.
    static engine::Vector3 WorldPoint(const engine::PointerEventData& eventData, float zPosition);
};
