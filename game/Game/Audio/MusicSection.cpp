/*
 * Plays one piece of music while its state of the music state machine is active, with an optional
 * outro after it. Entering the state prepares the audio sources and starts the clip, at once or at
 * the sequencer's nextLoopClock; leaving it schedules the clip's end and the outro's start for one
 * shared instant. The sequencer is common to the layer's sections and supplies the metronome, the
 * mixer group and that instant. NextGridTime works out when a transition may fall, from the
 * metronome and the position in the playing clip.
 */
#include "Game/Audio/MusicSection.h"

#include <cmath>

#include "Extensions/AudioExtensions.h"
#include "Game/Audio/MusicPartNamed.h"
#include "Game/Audio/MusicSequencer.h"
#include "engine/core/Content.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

RONDO_REGISTER(MusicSection);

const std::vector<std::pair<const char*, MusicSection::TransitionType>>*
engine::EnumNames<MusicSection::TransitionType>::Table() {
    using T = MusicSection::TransitionType;
    // A new transition type needs an entry here and a case in NextGridTime, and one in UnitIndex
    // if it counts on a grid.
    static const std::vector<std::pair<const char*, T>> t = {
        {"Beat", T::Beat}, {"Bar", T::Bar}, {"End", T::End}, {"Instantly", T::Instantly}};
    return &t;
}

namespace {
const char* TransitionName(MusicSection::TransitionType type) {
    for (auto& [name, value] : *engine::EnumNames<MusicSection::TransitionType>::Table())
        if (value == type) return name;
    return nullptr;
}

// An int field with a lower bound; a value below it is a content error and the default stays.
engine::FieldInfo AtLeastField(const char* name, int MusicSection::*member, int lowest) {
    engine::FieldInfo f;
    f.name = name;
    // `name` is captured as a pointer, so it must outlive the field, as a literal does.
    f.read = [member, name, lowest](engine::Object& o, const engine::Json& j,
                                    engine::LoadContext& ctx) {
        auto& self = static_cast<MusicSection&>(o);
        int value = self.*member;
        engine::FieldTraits<int>::Read(value, j, ctx);
        // A barsOffset of -1 is reported and the value already there is kept.
        if (value >= lowest) {
            self.*member = value;
            return;
        }
        engine::ContentFieldError(ctx, std::string(name) + " must be at least " +
                                           std::to_string(lowest) + ", keeping " +
                                           std::to_string(self.*member));
    };
    f.copy = [member](engine::Object& dst, const engine::Object& src) {
        static_cast<MusicSection&>(dst).*member = static_cast<const MusicSection&>(src).*member;
    };
    return f;
}
}  // namespace

// Null when no sequencer sits on the layer; callers have to check.
MusicSequencer* MusicSection::FindSequencer(const engine::Animator& animator, int layerIndex) {
    std::vector<MusicSequencer*> sequencers;
    animator.GetBehaviours(sequencers);
    for (MusicSequencer* s : sequencers)
        if (s->layerIndex() == layerIndex) return s;
    return nullptr;
}

// The name shown in traces: partName if the part has one, otherwise the asset's name, and an empty
// string for no part.
std::string MusicSection::PartName(const MusicPart* part) {
    if (!part) return "";
    if (auto* named = dynamic_cast<const MusicPartNamed*>(part); named && !named->partName.empty())
        return named->partName;
    return part->name();
}

void MusicSection::TraceMusic(const engine::Animator& animator, int layerIndex,
                              const std::string& sectionName, const char* event, double clock) {
    if (!engine::Trace::enabled()) return;
    engine::TraceRecord r;
    r["kind"] = "music";
    r["layer"] = animator.GetLayerName(layerIndex);
    r["section"] = sectionName;
    r["clock"] = clock;
    r["event"] = event;
    engine::Trace::Write(r);
}

double MusicSection::PlayPositionSeconds() const {
    const engine::AudioSource* s = source.get();
    // Without a source, a clip or a usable sample rate the position reads 0, which also avoids
    // dividing by zero.
    if (!s || !s->clip() || s->clip()->frequency() <= 0) return 0;
    // From the frame count, not the float seconds: a position on a bar line must read as that bar.
    return static_cast<double>(s->timeSamples()) / s->clip()->frequency();
}

// Which beat or bar of the transition grid the clip is in, counted from the clip's start. With 2 s
// bars and a grid of 4, a position of 13 s lies in bar 6, which is 2 within its group of four.
// Transitions that use no grid give 0.
int MusicSection::UnitIndex() const {
    if (!sequencer) return 0;
    const Metronome& m = sequencer->metronome;
    double unit;
    switch (transition) {
        case TransitionType::Beat:
            unit = m.BeatDuration();
            break;
        case TransitionType::Bar:
            unit = m.BarDuration();
            break;
        default:
            return 0;
    }
    // Written as a negation so that a duration that is not a number is turned away too.
    if (!(unit > 0)) return 0;
    // The small addition keeps a position on a bar line from falling into the bar before it when
    // the division comes out a hair low.
    const auto index = static_cast<int64_t>(std::floor(PlayPositionSeconds() / unit + 1e-9));
    // transitionGrid can be set in code without the loader's check, so it is held to at least 1 to
    // keep the remainder defined.
    return static_cast<int>(index % std::max(transitionGrid, 1));
}

// The DSP time at which a transition may happen, or -1 when there is no sequencer or the type is
// unknown.
double MusicSection::NextGridTime() const {
    if (!sequencer) return -1;
    const Metronome& m = sequencer->metronome;
    const bool playing = source && source->isPlaying();
    const int grid = std::max(transitionGrid, 1);
    switch (transition) {
        case TransitionType::Beat:
            // While playing, waits for the rest of the group: at index 2 of a grid of 4, two units
            // on. With nothing playing there is no group to finish, so the next beat will do; bars
            // work the same way.
            return m.NextBeatsClock(playing ? grid - UnitIndex() : 1);
        case TransitionType::Bar:
            return m.NextBarsClock(playing ? grid - UnitIndex() : 1);
        case TransitionType::End:
            // Without a source nothing is left to play, so the end is now.
            return m.Clock() + (source ? AudioExtensions::TimeLeft(*source) : 0.0);
        case TransitionType::Instantly:
            return m.Clock();
    }
    // Reached only by a value outside the enum, since each listed type returns above; such a value
    // has no name and is logged as its number.
    const char* name = TransitionName(transition);
    const std::string value = name ? name : std::to_string(static_cast<int>(transition));
    engine::Debug::LogError(engine::Format("Unsupported TransitionType '{0}'", value), this);
    return -1;
}

// Uses the sequencer unchecked, so Prepare must have found it first. Its mixer group is also what
// MusicOff recognises the layer's sources by.
engine::AudioSource& MusicSection::AddSource(engine::Animator& animator, const MusicPart* part,
                                             bool looping) const {
    auto& s = animator.gameObject().AddComponent<engine::AudioSource>();
    // The source must stay silent until OnStateEnter or OnStateExit starts it.
    s.SetPlayOnAwake(false);
    s.SetReverbZoneMix(0);
    s.SetLoop(looping);
    s.SetOutputAudioMixerGroup(sequencer->audioGroup);
    // A section without a part still gets a source, just one with no clip.
    if (part) {
        s.SetClip(part->audioClip);
        s.SetVolume(part->volume);
    }
    return s;
}

bool MusicSection::Prepare(engine::Animator& animator, int layerIndex) {
    if (!sequencer) sequencer = FindSequencer(animator, layerIndex);
    if (!sequencer) {
        engine::Debug::LogError("MusicSection: layer '" + animator.GetLayerName(layerIndex) +
                                    "' has no MusicSequencer; its sections stay silent",
                                &animator);
        return false;
    }
    // Made on the first entry and kept for later ones, so returning to the state adds no further
    // sources. The outro gets its own source because it starts as this one ends, and it never
    // loops.
    if (!source) source = AddSource(animator, section.get(), loop);
    if (!sourceOutro && outroSection) sourceOutro = AddSource(animator, outroSection.get(), false);
    return true;
}

void MusicSection::OnStateEnter(engine::Animator& animator,
                                const engine::AnimatorStateInfo& stateInfo, int layerIndex) {
    if (!Prepare(animator, layerIndex)) return;
    // Comes before the metronome and nextLoopClock are read below, so that they are read as the
    // sequencer leaves them. A section without a part reports here too, then plays nothing.
    sequencer->OnLoopEnter(*this, stateInfo);
    if (!section || !source) return;
    engine::AudioSource& s = *source.get();
    // The source is reused between entries, so volume and position are set afresh on each.
    s.SetVolume(section->volume);
    if (s.clip()) {
        const int64_t length = s.clip()->samples();
        const int64_t skip = sequencer->metronome.GetBarSamples(s.clip()->frequency(), barsOffset);
        // An offset longer than the clip wraps round it, as the loop itself would.
        s.SetTimeSamples(static_cast<int>(length > 0 ? skip % length : 0));
    }
    const double start = startInstantly ? sequencer->metronome.Clock() : sequencer->nextLoopClock;
    if (startInstantly)
        s.Play();
    else
        s.PlayScheduled(sequencer->nextLoopClock);
    TraceMusic(animator, layerIndex, PartName(section.get()), "start", start);
}

void MusicSection::OnStateExit(engine::Animator& animator,
                               const engine::AnimatorStateInfo& stateInfo, int layerIndex) {
    if (!sequencer || !source) return;  // never prepared: there is nothing to end
    // Told first, so that nextLoopClock below is read after the sequencer has dealt with the exit.
    sequencer->OnLoopExit(*this, stateInfo);
    const double at = sequencer->nextLoopClock;
    // The clip plays on until this instant, and the outro is scheduled for the same one, so that
    // neither a gap nor an overlap is planned. A following section that does not start instantly
    // takes its start from the same field.
    source->SetScheduledEndTime(at);
    if (section) TraceMusic(animator, layerIndex, PartName(section.get()), "stop", at);
    if (outroSection && sourceOutro) {
        sourceOutro->PlayScheduled(at);
        TraceMusic(animator, layerIndex, PartName(outroSection.get()), "outro", at);
    }
}

void MusicSection::Reflect(engine::TypeBuilder& t) {
    t.Field("section", &MusicSection::section)
        .Field("loop", &MusicSection::loop)
        .Field("transition", &MusicSection::transition)
        .Custom(AtLeastField("transitionGrid", &MusicSection::transitionGrid, 1))
        .Custom(AtLeastField("barsOffset", &MusicSection::barsOffset, 0))
        .Field("outroSection", &MusicSection::outroSection)
        .Field("startInstantly", &MusicSection::startInstantly);
}
