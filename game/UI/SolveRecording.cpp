/*
 * Collects one level's pointer events as times from an anchor bar and writes them out as JSON
 * input. Start opens a recording, and Add and Solved are ignored before it, after Clear and once
 * the event limit has been passed.
 */
#include "UI/SolveRecording.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

void SolveRecording::Start(double levelStart, double barDuration, double origin) {
    Clear();
    _started = std::isfinite(levelStart);
    _anchor = levelStart;
    // The last bar at or before the level's start: origin 1, bars of 2 s and a start at 6.5 give
    // 5. The 1e-9 keeps a start right on a bar from rounding down to the bar before. Without a
    // usable grid the anchor is the start itself.
    if (barDuration > 0 && std::isfinite(barDuration) && std::isfinite(origin))
        _anchor = origin + std::floor((levelStart - origin) / barDuration + 1e-9) * barDuration;
}

void SolveRecording::Clear() {
    _events.clear();
    _solvedAt = -1;
    _started = _overflowed = false;
}

void SolveRecording::Add(Kind kind, int pointerId, engine::Vector2 world, double dsp,
                         engine::Vector2 screen) {
    if (!recording() || !std::isfinite(dsp)) return;
    if (_events.size() >= MAX_EVENTS) {
        // The flag makes recording() false until the next Start, so no partial solve builds up
        // after the events are dropped.
        _overflowed = true;
        _events.clear();
        return;
    }
    // Events keep their order: an instant estimated before the one before it (a press dated back
    // by its device's time stamp), or before the level's bar, comes with the one before it.
    const double last = _events.empty() ? 0.0 : _events.back().time;
    _events.push_back({kind, pointerId, world, screen, std::max(last, dsp - _anchor)});
}

void SolveRecording::Solved(double dsp) {
    if (recording() && _solvedAt < 0 && std::isfinite(dsp))
        _solvedAt = std::max(0.0, dsp - _anchor);
}

std::string SolveRecording::Script(double shift, bool onScreen) const {
    // Indexed by Kind, so the order must match the enumerators.
    static const char* const KINDS[] = {"down", "move", "up"};
    nlohmann::json list = nlohmann::json::array();
    for (const Event& e : _events) {
        const engine::Vector2 at = onScreen ? e.screen : e.world;
        list.push_back({{"time", e.time + shift},
                        {"kind", KINDS[static_cast<int>(e.kind)]},
                        {onScreen ? "screen" : "world", {at.x, at.y}},
                        {"pointer", e.pointerId}});
    }
    return list.dump();
}
