/*
 * Silences one layer on entering a state: it finds the layer's sequencer, then stops the sources
 * on the animator's object that play into that sequencer's mixer group.
 */
#include "Game/Audio/MusicOff.h"

#include "Game/Audio/MusicSection.h"
#include "Game/Audio/MusicSequencer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

RONDO_REGISTER(MusicOff);

void MusicOff::Initialize() {
    sequencer = MusicSection::FindSequencer(*animator(), layerIndex());
}

void MusicOff::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                            int layerIndex) {
    InitializedBehavior::OnStateEnter(animator, stateInfo, layerIndex);
    // Looks again if Initialize found no sequencer.
    if (!sequencer) sequencer = MusicSection::FindSequencer(animator, layerIndex);
    if (!sequencer) {
        engine::Debug::LogError("MusicOff: layer '" + animator.GetLayerName(layerIndex) +
                                    "' has no MusicSequencer; nothing is silenced",
                                &animator);
        return;
    }
    audioSources.clear();
    animator.gameObject().GetComponents(audioSources);
    // MusicSection gives its sources the sequencer's group, so comparing groups picks out this
    // layer and leaves other layers' sources on the same object playing.
    for (engine::AudioSource* source : audioSources)
        if (source->outputAudioMixerGroup() == sequencer->audioGroup) source->Stop();
    MusicSection::TraceMusic(animator, layerIndex, "Off", "off", sequencer->metronome.Clock());
}
