#include "Game/Effects/TrailManager.h"

#include "engine/core/GameObject.h"

engine::Vector2 TrailRequest::Position() const {
    if (!parent) return {0, 0};
    engine::Vector3 p = parent->position();
    return {p.x, p.y};
}

Trail* TrailManager::Get(engine::Transform& parent, ColorType color) {
    _initParameters.parent = &parent;
    _initParameters.color = color;
    return TrailPool::Get(_initParameters);
}

void TrailManager::Initialize(Trail& trail, TrailRequest parameters) {
    engine::Transform& t = trail.transform();
    if (parameters.parent) {
        t.SetParent(parameters.parent, true);
        // A reused trail would otherwise start from where it was released; it must draw from
        // its ball.
        t.SetPosition(parameters.parent->position());
    }
    trail.Reset();
    trail.SetEnabled(true);
    trail.SetColor(parameters.color);
    trail.SetActive(true);
}

double TrailManager::PutDelayed(Trail& trail) {
    trail.SetActive(false);
    trail.transform().SetParent(nullptr, true);  // stays where it is, keeps its points
    return Time() + trail.Duration();
}

bool TrailManager::Ended(Trail& trail) {
    trail.Reset();
    trail.SetEnabled(false);
    return true;
}

RONDO_REGISTER(TrailManager);
