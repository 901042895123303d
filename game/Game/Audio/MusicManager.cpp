/*
 * Turns each scene change into two animator triggers, one for music and one for ambience, and one
 * loudness value on the mixer. OnSceneChanged reads the scene from the loader and StartScene maps
 * it to a level or intermission number, which then indexes the part lists and the trims. The clips
 * themselves are not played here: the state machine reacts to the triggers. LeadRhythm is a
 * separate path, which passes a level's rhythm to the sequencer that keeps the levels' time.
 */
#include "Game/Audio/MusicManager.h"

#include "Extensions/AnimationExtensions.h"
#include "Game/Audio/MusicSequencer.h"
#include "SceneManagement/SceneEvents.h"
#include "SceneManagement/SceneExtensions.h"
#include "SceneManagement/SceneLoader.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

#include <cmath>

RONDO_REGISTER(MusicManager);

void MusicManager::Awake() {
    Base::Awake();
}

void MusicManager::OnEnable() {
    Base::OnEnable();
    Subscribe();
}

void MusicManager::Start() {
    // The scene events may wake up after this manager in the same scene.
    if (!Subscribe())
        engine::Debug::LogError(
            "MusicManager: there are no SceneEvents; the music does not follow the scenes", this);
}

// Called from both OnEnable and Start, so it has to be repeatable: the flag stops a second
// subscription, which would run the handler twice per scene change. A false return leaves the flag
// clear, so a later call tries again.
bool MusicManager::Subscribe() {
    if (_subscribed) return true;
    SceneEvents* events = SceneEvents::Instance();
    if (!events) return false;
    _sceneChanged = events->sceneChanged.Subscribe([this] { OnSceneChanged(); });
    _subscribed = true;
    return true;
}

void MusicManager::OnDisable() {
    Base::OnDisable();
    _sceneChanged.Unsubscribe();
    // Without clearing the flag, the next OnEnable would take the manager for subscribed and the
    // music would stop following the scenes.
    _subscribed = false;
}

void MusicManager::OnSceneChanged() {
    SceneLoader* loader = sceneLoader.get();
    if (!loader) {
        engine::Debug::LogError("MusicManager: no scene loader is set", this);
        return;
    }
    const int index = loader->CurrentSceneIndex();
    StartScene(index, loader->GetSceneName(index), loader->InitialSceneIndex());
}

void MusicManager::StartScene(int buildIndex, const std::string& sceneName, int initialSceneIndex) {
    engine::Animator* machine = musicStateMachine.get();
    if (!machine) {
        engine::Debug::LogError("MusicManager: no music state machine is set", this);
        return;
    }
    // A trigger left over from the previous scene could otherwise still fire beside the two set
    // below.
    AnimationExtensions::ResetAllTriggers(*machine);
    // The initial scene counts as level 0 whatever its name; only other scenes have their number
    // read from the name.
    const int level =
        buildIndex == initialSceneIndex ? 0 : SceneExtensions::GetLevelNumber(sceneName);
    // A scene that is no level turns the music layer off and keeps only an ambience. If it has no
    // intermission number either, a negative number makes Pick return null and the ambience goes
    // off too.
    if (level == -1) {
        const int intermission = SceneExtensions::GetIntermissionNumber(sceneName);
        StartMusic(nullptr);
        StartAmbience(Pick(intermissionAmbience, intermission, "intermissionAmbience", sceneName));
        SetLoudness(-1);
        return;
    }
    StartMusic(Pick(levelMusic, level, "levelMusic", sceneName));
    StartAmbience(Pick(levelAmbience, level, "levelAmbience", sceneName));
    SetLoudness(level);
}

void MusicManager::SetLoudness(int level) {
    if (!mixer) return;
    float dB = 0;
    // The sign is tested before the cast, since -1 as size_t would be a huge index. With three
    // trims, level 2 reads the last one and level 3 stays at 0 dB.
    if (level >= 0 && static_cast<size_t>(level) < levelLoudness.size())
        dB = levelLoudness[static_cast<size_t>(level)];
    // NaN passes both range comparisons, so it needs the isfinite test.
    if (!std::isfinite(dB) || dB < -40 || dB > 20) {
        engine::Debug::LogError(engine::Format("MusicManager: levelLoudness {0} is {1} dB, outside "
                                               "-40..20; the level plays at 0 dB",
                                               level, dB),
                                this);
        dB = 0;
    }
    // Written for 0 dB scenes as well, so the trim of the level before does not carry over.
    if (!mixer->SetFloat(loudnessParameter, dB))
        engine::Debug::LogError(
            engine::Format("MusicManager: the mixer has no parameter '{0}'", loudnessParameter),
            this);
}

const MusicPartNamed* MusicManager::Pick(const std::vector<std::shared_ptr<MusicPartNamed>>& parts,
                                         int number, const char* what,
                                         const std::string& sceneName) const {
    if (number < 0 || parts.empty()) return nullptr;
    // With two entries, number 1 returns the second and number 5 returns that same one with a
    // warning. The chosen entry may itself be null, which means "Off".
    if (static_cast<size_t>(number) < parts.size()) return parts[static_cast<size_t>(number)].get();
    engine::Debug::LogWarning("MusicManager: " + std::string(what) + " has no entry " +
                                  std::to_string(number) + " for scene '" + sceneName +
                                  "'; playing its last entry",
                              this);
    return parts.back().get();
}

void MusicManager::StartMusic(const MusicPartNamed* part) {
    SetTrigger(MUSIC_TRIGGER, part);
}

void MusicManager::StartAmbience(const MusicPartNamed* part) {
    SetTrigger(AMBIENCE_TRIGGER, part);
}

// A part named "Title" gives "Music Title", a null part "Music Off". The state machine is used
// unchecked here, because StartScene returns early without one.
void MusicManager::SetTrigger(const char* prefix, const MusicPartNamed* part) {
    _trigger = prefix;
    _trigger += part ? part->partName : OFF;
    musicStateMachine->SetTrigger(_trigger);
}

MusicSequencer* MusicManager::LevelTempoLayer() const {
    engine::Animator* machine = musicStateMachine.get();
    if (!machine) return nullptr;
    for (MusicSequencer* s : machine->GetBehaviours<MusicSequencer>())
        if (s->levelTempo) return s;
    return nullptr;
}

double MusicManager::LeadRhythm(const std::shared_ptr<RhythmConfig>& rhythm) const {
    MusicSequencer* layer = LevelTempoLayer();
    return layer ? layer->Lead(rhythm) : -1;
}

void MusicManager::Reflect(engine::TypeBuilder& t) {
    t.Field("sceneLoader", &MusicManager::sceneLoader)
        .Field("musicStateMachine", &MusicManager::musicStateMachine)
        .Field("levelMusic", &MusicManager::levelMusic)
        .Field("levelAmbience", &MusicManager::levelAmbience)
        .Field("intermissionAmbience", &MusicManager::intermissionAmbience)
        .Field("mixer", &MusicManager::mixer)
        .Field("loudnessParameter", &MusicManager::loudnessParameter)
        .Field("levelLoudness", &MusicManager::levelLoudness);
}
