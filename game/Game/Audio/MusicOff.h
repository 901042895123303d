#pragma once
// On a state of the music state machine that silences its layer: entering it stops, at once,
// every audio source of the layer's mixer group on the state machine's object, an outro that
// was just scheduled included. Give the state a MusicSection without a part as well, so that
// the section after it starts on the bar grid again.
//   "behaviours": [{"type": "MusicSection"}, {"type": "MusicOff"}]

#include <vector>

#include "Game/Audio/InitializedBehavior.h"
#include "engine/audio/AudioSource.h"

class MusicSequencer;

class MusicOff : public InitializedBehavior {
    RONDO_OBJECT(MusicOff, InitializedBehavior)
public:
    MusicSequencer* sequencer = nullptr;  // of its layer; owned by the same animator

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                      int layerIndex) override;

    static void Reflect(engine::TypeBuilder&) {}

protected:
    // Finds the layer's sequencer.
    void Initialize() override;

private:
    std::vector<engine::AudioSource*> audioSources;  // reused for the search
};
