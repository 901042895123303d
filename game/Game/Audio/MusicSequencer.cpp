#include "Game/Audio/MusicSequencer.h"

#include "Extensions/AnimationExtensions.h"
#include "Game/Audio/MusicSection.h"

RONDO_REGISTER(MusicSequencer);

void MusicSequencer::Initialize() {
    if (!_authoredKept) _authored = metronome;
    _authoredKept = true;
    nextLoopClock = metronome.NextBarClock();
    currentSection = nullptr;
}

void MusicSequencer::OnLoopEnter(MusicSection& section, const engine::AnimatorStateInfo&) {
    currentSection = &section;
    // A part made at another tempo brings it: beat 0 of the new grid is the part's first frame.
    const MusicPart* part = section.section.get();
    if (part && part->bpm > 0 && part->bpm != metronome.BPM()) {
        metronome.Retime(part->bpm, metronome.BeatsPerBar(),
                         section.startInstantly ? metronome.Clock() : nextLoopClock);
        if (auto rhythm = _led.lock(); rhythm && rhythm->metronome.SameTempo(metronome))
            rhythm->metronome.SetOrigin(metronome.Origin());
    }
}

void MusicSequencer::OnLoopExit(MusicSection& section, const engine::AnimatorStateInfo&) {
    // A level that changed the tempo fixed this hand-over when it started (Lead); a held instant
    // that has passed (no hand-over came in time) is dropped for the section's own grid.
    const double held = _handOverClock;
    _handOverClock = -1;
    nextLoopClock = held >= metronome.Clock() ? held : section.NextGridTime();
    if (stateChangeResetsTriggers)
        if (engine::Animator* a = animator()) AnimationExtensions::ResetAllTriggers(*a);
    currentSection = nullptr;
}

double MusicSequencer::Lead(const std::shared_ptr<RhythmConfig>& rhythm) {
    if (!rhythm) return -1;
    _led = rhythm;
    Metronome& level = rhythm->metronome;
    if (level.SameTempo(metronome)) {
        level.SetOrigin(metronome.Origin());
        return level.Origin();
    }
    double at = _handOverClock;
    if (at < metronome.Clock()) {
        at = currentSection ? currentSection->NextGridTime() : metronome.NextBarClock();
        // An End section past its clip or an unknown type: the next bar is the grid left.
        if (at < metronome.Clock()) at = metronome.NextBarClock();
    }
    _handOverClock = at;
    level.SetOrigin(at);
    return at;
}

double MusicSequencer::LeadAtStart(const Metronome& level) const {
    const Metronome& start = _authoredKept ? _authored : metronome;
    // At another tempo the first hand-over is the grid's first bar after the start.
    return level.SameTempo(start) ? start.Origin() : start.Origin() + start.BarDuration();
}

void MusicSequencer::Reflect(engine::TypeBuilder& t) {
    t.Field("audioGroup", &MusicSequencer::audioGroup)
        .Field("metronome", &MusicSequencer::metronome)
        .Field("stateChangeResetsTriggers", &MusicSequencer::stateChangeResetsTriggers)
        .Field("levelTempo", &MusicSequencer::levelTempo);
}
