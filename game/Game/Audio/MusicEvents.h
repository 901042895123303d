#pragma once
// A clock of musical loops: the bar (or the beat) of the rhythm's metronome divided into
// `subDivisions` equal loops. Each boundary reached on the DSP clock is announced once
// (onLoop, with the boundary's exact DSP time), and every frame reports how far the current
// loop has got (updateLoopTime, 0 to 1), so that pieces can move in time with the music.
// A frame late past several boundaries announces only the first, then jumps to the next one
// after now.
//
//   {"type": "MusicEvents", "config": "levels/level1/Rhythm.rhythm.json", "useBarTime": true,
//    "subDivisions": 4}

#include <memory>

#include "Framework/SingletonBehavior.h"
#include "Game/Timing/RhythmConfig.h"
#include "engine/core/Event.h"

class MusicEvents;
using MusicEventsBase = SingletonBehavior<MusicEvents>;

class MusicEvents : public MusicEventsBase {
    RONDO_OBJECT(MusicEvents, MusicEventsBase)
public:
    std::shared_ptr<RhythmConfig> config;
    bool useBarTime = true;  // sub-divide bars (true) or beats
    int subDivisions = 1;    // loops per bar or beat; read once, at creation

    engine::Event<double> onLoop;         // the DSP time of the boundary just reached
    engine::Event<float> updateLoopTime;  // progression through the current loop, 0 to 1

    double LastLoopClock() const { return lastLoopClock; }
    double NextLoopClock() const { return nextLoopClock; }

    // Loops on another rhythm's grid from now on (the level's, when a level starts): the loop
    // that contains now and the next one are taken from it.
    void Follow(std::shared_ptr<RhythmConfig> rhythm);

    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder& t);

protected:
    void OnAwake() override;

private:
    // The start of the loop that contains now (count 0) or of the next one (count 1).
    double NextTime(int count) const;

    double nextTimeFraction = 1;
    double lastLoopClock = 0;
    double nextLoopClock = 0;
    bool _running = false;
};
