#pragma once
// One state of the music state machine: the part it plays and how a change away from it is
// quantized. Entering the state schedules the part at the sequencer's next loop time (or at
// once with startInstantly), skipping barsOffset bars of the clip; leaving it computes the
// next permitted change on its grid, ends the part there and starts the outro there, so the
// next state's part starts on that same frame.
//
//   "behaviours": [{"type": "MusicSection", "section": "music/Level A.musicpart.json",
//     "loop": true, "transition": "Bar", "transitionGrid": 2, "barsOffset": 0,
//     "outroSection": null, "startInstantly": false}]
//
// With --trace, each start and stop of a part writes
// {"kind":"music","layer":"Music","section":"Level A","clock":t,"event":"start"|"stop"|"outro"}
// with the DSP time it is scheduled for.

#include <memory>
#include <string>
#include <vector>

#include "Game/Audio/MusicPart.h"
#include "engine/anim/Animator.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/audio/AudioSource.h"

class MusicSequencer;

class MusicSection : public engine::StateMachineBehaviour {
    RONDO_OBJECT(MusicSection, engine::StateMachineBehaviour)
public:
    enum class TransitionType { Beat = 0, Bar = 1, End = 2, Instantly = 3 };

    std::shared_ptr<MusicPart> section;  // none: a silent state
    bool loop = true;
    // "The type of quantization that is used for transitions"
    TransitionType transition = TransitionType::Bar;
    // "Transition can happen every x transition units" (beats or bars); at least 1.
    int transitionGrid = 1;
    // "How many bars to skip when starting the loop"; at least 0.
    int barsOffset = 0;
    // "If this is set, it is played as a one shot when the Audio Clip is stopped"
    std::shared_ptr<MusicPart> outroSection;
    bool startInstantly = false;

    // Run time: found and made on the first entry, then reused.
    MusicSequencer* sequencer = nullptr;  // owned by the same animator
    engine::Ref<engine::AudioSource> source, sourceOutro;

    // The beat or bar of its grid the clip is in, counted from the clip's start; 0 for End and
    // Instantly.
    int UnitIndex() const;
    // DSP time of the next permitted change; -1 (with an error logged) for an unknown type.
    double NextGridTime() const;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                      int layerIndex) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                     int layerIndex) override;

    // The first MusicSequencer of `animator` on layer `layerIndex`, or null.
    static MusicSequencer* FindSequencer(const engine::Animator& animator, int layerIndex);
    // The name a part is traced by: its partName, else its asset name.
    static std::string PartName(const MusicPart* part);
    // One {"kind":"music"} trace line, when tracing.
    static void TraceMusic(const engine::Animator& animator, int layerIndex,
                           const std::string& section, const char* event, double clock);

    static void Reflect(engine::TypeBuilder& t);

private:
    // Finds the sequencer and makes the sources still missing. False without a sequencer.
    bool Prepare(engine::Animator& animator, int layerIndex);
    engine::AudioSource& AddSource(engine::Animator& animator, const MusicPart* part,
                                   bool looping) const;
    double PlayPositionSeconds() const;
};

template <>
struct engine::EnumNames<MusicSection::TransitionType> {
    static const std::vector<std::pair<const char*, MusicSection::TransitionType>>* Table();
};
