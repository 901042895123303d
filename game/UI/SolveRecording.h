#pragma once
// The player's presses, moves and releases in one level, kept on their DSP instants so that the
// solve can be played again from the level's start: as the scripted input a headless run reads
// (`--input`), with world points, so that any screen size aims at the same pieces.
//
// Times are counted from the bar that the level started in, so a replay whose grid starts at 0
// (a headless run) or on a later bar (the same game, reloaded) meets every beat as the player
// did. A recording holds at most MAX_EVENTS events; one that grows past it is given up.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Math.h"

class SolveRecording {
public:
    static constexpr size_t MAX_EVENTS = 20000;
    enum class Kind { Down, Move, Up };

    // Starts over for a level that started at DSP instant `levelStart`, on a bar grid of
    // `barDuration` seconds from `origin`.
    void Start(double levelStart, double barDuration, double origin);
    // Forgets everything: nothing is recorded until the next Start.
    void Clear();
    // One pointer event at DSP instant `dsp`, at `world` (and at `screen`, in pixels).
    void Add(Kind kind, int pointerId, engine::Vector2 world, double dsp,
             engine::Vector2 screen = {});
    // The top stage was reached at DSP instant `dsp` (the first time counts).
    void Solved(double dsp);

    bool recording() const { return _started && !_overflowed; }
    bool solved() const { return _solvedAt >= 0; }
    size_t eventCount() const { return _events.size(); }
    // The bar the times count from, in DSP seconds.
    double anchor() const { return _anchor; }
    // When the top stage came, counted from the anchor; -1 before it did.
    double solvedTime() const { return _solvedAt; }
    // The recording as a scripted input list (JSON text), its times from the anchor plus `shift`;
    // at its screen points with `onScreen` (a replay on the same screen), else its world points.
    std::string Script(double shift = 0, bool onScreen = false) const;

private:
    struct Event {
        Kind kind;
        int pointerId;
        engine::Vector2 world, screen;
        double time;  // from the anchor
    };
    std::vector<Event> _events;
    double _anchor = 0;
    double _solvedAt = -1;
    bool _started = false, _overflowed = false;
};
