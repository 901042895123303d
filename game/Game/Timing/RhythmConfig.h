#pragma once
// The level tempo and how ball speed, emission, lifetime and collision instants follow it.
// A shared configuration asset: {"type": "RhythmConfig", "metronome": {"bpm": 120},
// "unitsPerBeat": 1, "BeatsPerBall": 1, "lifeTimeInBeats": 16}. Every property is computed
// from the current DSP clock on each read.

#include "Game/Timing/Metronome.h"
#include "engine/core/Asset.h"

class RhythmConfig : public engine::Asset {
    RONDO_OBJECT(RhythmConfig, engine::Asset)
public:
    Metronome metronome;
    float unitsPerBeat = 1;    // grid units a ball travels along each axis per beat
    float BeatsPerBall = 1;    // beats between two emissions
    int lifeTimeInBeats = 16;  // beat boundaries a ball lives through

    // Grid units per second along each axis.
    double Speed() const { return unitsPerBeat / metronome.BeatDuration(); }
    // Seconds to travel one grid unit along an axis.
    double UnitDuration() const { return metronome.BeatDuration() / unitsPerBeat; }
    // Seconds between emissions.
    double Interval() const { return metronome.BeatDuration() * BeatsPerBall; }
    double NextEmitClock() const { return metronome.NextSubBeatClock(BeatsPerBall); }
    // Death instant of a ball emitted now.
    double NextDeathClock() const { return metronome.NextBeatsClock(lifeTimeInBeats); }

    // Beat fractions of the collision grids: balls sit on edge midpoints every half unit of
    // travel, so the grid is half (a quarter) of UnitDuration whatever the units per beat.
    double CollisionBeatFraction() const { return 0.5 / unitsPerBeat; }
    double HalfCollisionBeatFraction() const { return 0.25 / unitsPerBeat; }
    // Instant of a collision detected now, on the half-unit grid.
    double CurrentCollisionClock() const {
        return metronome.ClosestBeatFractionClock(CollisionBeatFraction());
    }
    // The same on the quarter-unit grid.
    double CurrentHalfCollisionClock() const {
        return metronome.ClosestBeatFractionClock(HalfCollisionBeatFraction());
    }

    void OnAfterLoad() override { metronome.UpdateTimingValues(true); }

    static void Reflect(engine::TypeBuilder& t);
};
