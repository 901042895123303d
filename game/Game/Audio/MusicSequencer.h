#pragma once
// The clock of one layer of the music state machine. It sits on the layer itself, so it hears
// every state of the layer before the state's own callbacks; the layer's sections find it by
// their layer index. It holds the layer's tempo, the mixer group all its sections play
// through, and the DSP time at which the next section starts (and the current one ends).
//
// A part made at another tempo (MusicPart::bpm) changes the layer's tempo when it starts: the
// metronome is retimed so that its first beat and bar begin on the hand-over frame. The layer
// marked levelTempo keeps the levels' time: a level's rhythm joins its grid (Lead), so balls,
// notes and the music share one beat across every change of tempo.
//
//   "layers": [{"name": "Music", "behaviours": [{"type": "MusicSequencer",
//     "audioGroup": "audio/Main.mixer.json#Music", "metronome": {"bpm": 120, "beatsPerBar": 4},
//     "stateChangeResetsTriggers": true, "levelTempo": true}], "states": [...]}]

#include <memory>

#include "Game/Audio/InitializedBehavior.h"
#include "Game/Timing/Metronome.h"
#include "Game/Timing/RhythmConfig.h"
#include "engine/audio/AudioMixer.h"

class MusicSection;

class MusicSequencer : public InitializedBehavior {
    RONDO_OBJECT(MusicSequencer, InitializedBehavior)
public:
    std::shared_ptr<engine::AudioMixerGroup> audioGroup;
    Metronome metronome;
    bool stateChangeResetsTriggers = true;
    // Levels' rhythms keep time with this layer (see Lead).
    bool levelTempo = false;

    // DSP seconds: when the next section starts.
    double nextLoopClock = 0;
    // The section whose state is active; null between sections. Owned by the same animator.
    MusicSection* currentSection = nullptr;

    int layer() const { return layerIndex(); }

    void OnLoopEnter(MusicSection& section, const engine::AnimatorStateInfo& stateInfo);
    // The next section starts on the leaving one's grid; a trigger set meanwhile is dropped.
    void OnLoopExit(MusicSection& section, const engine::AnimatorStateInfo& stateInfo);

    // Puts a level's rhythm on this layer's grid. At the layer's tempo it takes the layer's
    // origin and so its beats and bars. At another tempo its grid starts where the layer hands
    // over next (the next bar of the current section's grid), and the next hand-over is held
    // to that instant even when its trigger arrives a frame late: the level's part, made at
    // the level's tempo, then starts on the rhythm's first bar. Should the hand-over still come
    // later, the rhythm is moved onto the grid the part starts. Returns the rhythm's origin.
    double Lead(const std::shared_ptr<RhythmConfig>& rhythm);
    // The origin Lead gives a level of `level`'s tempo opened as the run starts, on this
    // layer's grid as authored: the time base of a share code's solve.
    double LeadAtStart(const Metronome& level) const;
    // DSP seconds the next hand-over is held to; -1 when none is.
    double HeldHandOver() const { return _handOverClock; }

    static void Reflect(engine::TypeBuilder& t);

protected:
    // The first section starts at the next bar.
    void Initialize() override;

private:
    double _handOverClock = -1;
    std::weak_ptr<RhythmConfig> _led;
    Metronome _authored;  // the tempo and grid the run started with
    bool _authoredKept = false;
};
