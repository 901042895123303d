/*
 * Converts a pointer event's screen position to world space through a screen mapping. The overload
 * with a depth calls the plain one and overwrites only z, so x and y match.
 */
#include "Extensions/EventExtensions.h"

#include "engine/input/ScreenMapping.h"

engine::Vector3 EventExtensions::WorldPoint(const engine::PointerEventData& eventData) {
    const engine::IScreenMapping* camera = eventData.pressEventCamera;
    const engine::IScreenMapping& mapping = camera ? *camera : engine::ScreenMapping::Main();
    return mapping.ScreenToWorldPoint(eventData.position);
}

engine::Vector3 EventExtensions::WorldPoint(const engine::PointerEventData& eventData,
                                            float zPosition) {
    engine::Vector3 p = WorldPoint(eventData);
    p.z = zPosition;
    return p;
}
