#include "Game/Audio/MusicSequencer.h"

#include "Extensions/AnimationExtensions.h"
#include "Game/Audio/MusicSection.h"

RONDO_REGISTER(MusicSequencer);

void MusicSequencer::Initialize() {
    nextLoopClock = metronome.NextBarClock();
    currentSection = nullptr;
}

void MusicSequencer::OnLoopEnter(MusicSection& section, const engine::AnimatorStateInfo&) {
    currentSection = &section;
}

void MusicSequencer::OnLoopExit(MusicSection& section, const engine::AnimatorStateInfo&) {
    nextLoopClock = section.NextGridTime();
    if (stateChangeResetsTriggers)
        if (engine::Animator* a = animator()) AnimationExtensions::ResetAllTriggers(*a);
    currentSection = nullptr;
}

void MusicSequencer::Reflect(engine::TypeBuilder& t) {
    t.Field("audioGroup", &MusicSequencer::audioGroup)
        .Field("metronome", &MusicSequencer::metronome)
        .Field("stateChangeResetsTriggers", &MusicSequencer::stateChangeResetsTriggers);
}
