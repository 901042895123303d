#pragma once
// The clock of one layer of the music state machine. It sits on the layer itself, so it hears
// every state of the layer before the state's own callbacks; the layer's sections find it by
// their layer index. It holds the layer's tempo, the mixer group all its sections play
// through, and the DSP time at which the next section starts (and the current one ends).
//
//   "layers": [{"name": "Music", "behaviours": [{"type": "MusicSequencer",
//     "audioGroup": "audio/Main.mixer.json#Music", "metronome": {"bpm": 120, "beatsPerBar": 4},
//     "stateChangeResetsTriggers": true}], "states": [...]}]

#include <memory>

#include "Game/Audio/InitializedBehavior.h"
#include "Game/Timing/Metronome.h"
#include "engine/audio/AudioMixer.h"

class MusicSection;

class MusicSequencer : public InitializedBehavior {
    RONDO_OBJECT(MusicSequencer, InitializedBehavior)
public:
    std::shared_ptr<engine::AudioMixerGroup> audioGroup;
    Metronome metronome;
    bool stateChangeResetsTriggers = true;

    // DSP seconds: when the next section starts.
    double nextLoopClock = 0;
    // The section whose state is active; null between sections. Owned by the same animator.
    MusicSection* currentSection = nullptr;

    int layer() const { return layerIndex(); }

    void OnLoopEnter(MusicSection& section, const engine::AnimatorStateInfo& stateInfo);
    // The next section starts on the leaving one's grid; a trigger set meanwhile is dropped.
    void OnLoopExit(MusicSection& section, const engine::AnimatorStateInfo& stateInfo);

    static void Reflect(engine::TypeBuilder& t);

protected:
    // The first section starts at the next bar.
    void Initialize() override;
};
