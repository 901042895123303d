#pragma once
// Chooses the music and the ambience of every scene. When the scene changes it resets the
// music state machine's triggers and sets one trigger per layer, "Music <part>" and
// "Ambience <part>" (or "... Off"), from the parts that the scene's level number (0 for the
// initial scene) or intermission number selects. It lives in the meta scene.
//
//   {"type": "MusicManager", "sceneLoader": {"ref": 2}, "musicStateMachine": {"ref": 7},
//    "levelMusic": ["music/Title.musicpart.json", "music/Levels A.musicpart.json"],
//    "levelAmbience": [null, "music/Bed.musicpart.json"],
//    "intermissionAmbience": [null, "music/Intermission.musicpart.json"]}
//
// A number past the end of its array gets the array's last entry (with a warning), so a new
// level plays the music of the levels before it rather than silence.
//
// It also evens out the loudness of the levels: `levelLoudness` is a trim in dB per level number
// (from `scripts/loudness.sh --fit`, which measures every level's solution), set on the mixer's
// `loudnessParameter` ("Level Loudness", the group over all the game's sound) at each scene
// change. Scenes that are not levels, and levels past the end of the list, play at 0 dB.

#include <memory>
#include <string>
#include <vector>

#include "Framework/SingletonBehavior.h"
#include "Game/Audio/MusicPartNamed.h"
#include "Game/Timing/RhythmConfig.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Event.h"

class MusicSequencer;
class SceneLoader;

class MusicManager;
// Instance(): the last manager created; null once it is destroyed.
using MusicManagerBase = SingletonBehavior<MusicManager, SingletonRole::LatestCreated>;

class MusicManager : public MusicManagerBase {
    RONDO_OBJECT(MusicManager, MusicManagerBase)
public:
    static constexpr const char* MUSIC_TRIGGER = "Music ";
    static constexpr const char* AMBIENCE_TRIGGER = "Ambience ";
    static constexpr const char* OFF = "Off";

    engine::Ref<SceneLoader> sceneLoader;
    engine::Ref<engine::Animator> musicStateMachine;
    // Indexed by level number; entry 0 serves the initial scene. Null entries are "Off".
    std::vector<std::shared_ptr<MusicPartNamed>> levelMusic, levelAmbience;
    // Indexed by intermission number.
    std::vector<std::shared_ptr<MusicPartNamed>> intermissionAmbience;
    std::shared_ptr<engine::AudioMixer> mixer;
    std::string loudnessParameter = "Level Loudness";
    // Indexed by level number: the trim in dB that brings the level to the game's loudness.
    std::vector<float> levelLoudness;

    // The scene-change handler: reads the current scene from the scene loader.
    void OnSceneChanged();
    // What the handler does for the scene at `buildIndex` named `sceneName`.
    void StartScene(int buildIndex, const std::string& sceneName, int initialSceneIndex);
    // Puts a level's rhythm on the grid of the music layer that keeps the levels' time (the
    // first MusicSequencer marked levelTempo) and returns the rhythm's origin; without one the
    // rhythm keeps its own grid and -1 is returned.
    double LeadRhythm(const std::shared_ptr<RhythmConfig>& rhythm) const;
    MusicSequencer* LevelTempoLayer() const;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder& t);

private:
    bool Subscribe();
    void StartMusic(const MusicPartNamed* part);
    void StartAmbience(const MusicPartNamed* part);
    void SetTrigger(const char* prefix, const MusicPartNamed* part);
    // Sets the loudness trim of level `level` (-1: not a level, 0 dB).
    void SetLoudness(int level);
    // parts[number], the last entry past the end (logged), none for a negative number.
    const MusicPartNamed* Pick(const std::vector<std::shared_ptr<MusicPartNamed>>& parts,
                               int number, const char* what, const std::string& sceneName) const;

    engine::Subscription _sceneChanged;
    bool _subscribed = false;
    std::string _trigger;  // reused for trigger names
};
