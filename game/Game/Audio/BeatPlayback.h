#pragma once
// Plays a list of sound players one after another on the beat grid, each scheduled one step
// ahead of its instant so that it starts on its exact DSP frame. Demo and check scenes use it
// to sound a chord's players without balls.
//   {"type": "BeatPlayback", "config": "assets/Rhythm.asset.json", "beatsPerStep": 1,
//    "startBeats": 2, "loop": false, "players": [{"ref": 5}, {"ref": 6}]}

#include <memory>
#include <vector>

#include "Game/Audio/SoundPlayer.h"
#include "Game/Timing/RhythmConfig.h"

class BeatPlayback : public engine::Behaviour {
    RONDO_OBJECT(BeatPlayback, engine::Behaviour)
public:
    std::shared_ptr<RhythmConfig> config;
    std::vector<engine::Ref<SoundPlayer>> players;
    float beatsPerStep = 1;
    // The first step falls this many beats after the beat at start.
    int startBeats = 1;
    // Start over after the last player; otherwise play the list once.
    bool loop = false;

    void Start() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder& t);

private:
    double StepDuration() const;
    double _first = 0;  // DSP instant of step 0
    long long _step = 0;
    bool _done = true;
};
