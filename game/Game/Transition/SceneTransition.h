#pragma once
// The animated change of content scene, on the meta scene's main camera. The camera slides
// sideways out of the scene (`Out`), the background blends to the next scene's colour behind a
// loading indicator that shows the coming level's number (`Prepare`), the loader swaps the
// content scene (`Load`), an intermission's video is waited for (`Loaded`), and the camera
// slides in from the other side (`In`). While it leaves the title or enters or leaves an
// intermission, the music, ambience and video channels of the mixer cross-fade. During `Out`
// and `Prepare` the skip buttons step the target level by level; every press holds the
// transition for `skipLoadDelay` more. A press that skips past an intermission turns its
// fades round: the channels return to their own levels by the end of the slide in. All of it runs
// on unscaled time, so it also runs while the game is paused.
//
//   {"type": "SceneTransition", "sceneLoader": {"ref": 3}, "loadingGroup": {"ref": 20},
//    "loadingIndicator": {"ref": 21}, "levelNumber": {"ref": 22}, "previousButton": {"ref": 23},
//    "nextButton": {"ref": 24}, "backgrounds": {"ref": 25}, "borders": {"ref": 26},
//    "intermissionColors": ["#000000", "#101820"], "intermissionIndicator":
//    "sprites/ring.sprite.json", "mixer": "audio/Main.mixer.json", "musicChannelVolume": "Music
//    Volume", "ambienceChannelVolume": "Ambience Volume", "videoChannelVolume": "Video Volume",
//    "visibleFieldWidth": 18}
//
// Each state it enters is a trace line: {"kind":"transition","state":"Out","target":"Level2",
// "index":4,"time":3.25}.

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Framework/SingletonBehavior.h"
#include "Game/View/ViewTransition.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/core/ContentEvent.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"

namespace engine {
class AudioMixer;
class Camera;
class GameObject;
class Graphic;
class TextMesh;
}  // namespace engine

class RandomColoredSprite;
class RandomSprite;
class SceneLoader;

class SceneTransition;
// Instance(): the transition that woke up last; null once it is destroyed.
using SceneTransitionBase = SingletonBehavior<SceneTransition, SingletonRole::LatestCreated>;

class SceneTransition : public SceneTransitionBase, public ViewTransition {
    RONDO_OBJECT(SceneTransition, SceneTransitionBase)
public:
    enum class State { None = 0, Out = 1, Prepare = 2, Load = 3, Loaded = 4, In = 5, Done = 6 };
    static const char* StateName(State state);

    engine::Ref<SceneLoader> sceneLoader;  // none: the loader's instance
    engine::ContentEvent transitionStarted;
    engine::ContentEvent transitionDone;
    engine::Ref<RandomColoredSprite> backgrounds;
    engine::Ref<RandomSprite> borders;
    // By intermission number: the background colour of a transition to that intermission.
    std::vector<engine::Color> intermissionColors;
    engine::Ref<engine::Graphic> menuOverlay;
    engine::Ref<engine::Graphic> quitConfirmationBackground;
    engine::Ref<engine::GameObject> loadingGroup;
    engine::Ref<RandomSprite> loadingIndicator;
    engine::Ref<engine::TextMesh> levelNumber;
    std::shared_ptr<engine::Sprite> intermissionIndicator;
    engine::Ref<engine::GameObject> previousButton;
    engine::Ref<engine::GameObject> nextButton;
    engine::AnimationCurve movement = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float levelTransitionDuration = 1;
    float intermissionTransitionDuration = 1;
    float visibleFieldWidth = 10;
    float minLoadDuration = 1;
    float skipLoadDelay = 1;
    std::shared_ptr<engine::AudioMixer> mixer;
    std::string musicChannelVolume;
    std::string ambienceChannelVolume;
    std::string videoChannelVolume;

    // Starts a transition forward (backward), or during one steps its target by a level (only
    // with onlyLevel, only during Out and Prepare) and holds it for the skip delay.
    void ToNext(bool onlyLevel);
    void ToPrevious(bool onlyLevel);
    // Starts a transition to the scene at `buildIndex` (the menu's level selection), saving it
    // as the progress's place unless `saveProgress` is false (a detour to the credits or a film
    // seen again). False, and nothing happens, while a transition runs or for an index outside
    // the content scenes.
    bool ToScene(int buildIndex, bool saveProgress = true);
    void GoToScene(int buildIndex) { ToScene(buildIndex); }
    // Back to the initial scene without saving progress; the camera slides in as at start.
    // Ignored while a scene loads.
    void Restart();
    // Reloads the current content scene without a transition and without saving progress.
    // Asked while the new scene slides in (or while its video is awaited), it runs as soon as
    // the slide ends; asked while the old scene is left, it is dropped.
    void RestartScene();
    bool RestartQueued() const { return _restartQueued; }
    // The content scene moved the camera to its own view (SceneCamera): the slide ends there.
    void ViewChanged() override;
    // Out, Prepare and Done: the camera leaves the scene, or has left it.
    bool TakingViewAway() const override {
        return _state == State::Out || _state == State::Prepare || _state == State::Done;
    }

    State movementState() const { return _state; }
    bool IsLoading() const { return loading || initializing; }
    bool FadeAudio() const { return FromVideo != ToVideo || FromIntro; }
    int LoadSceneIndex() const { return loadSceneIndex; }
    engine::Vector3 Origin() const { return origin; }
    engine::Vector3 Target(int i) const { return targets[static_cast<size_t>(i & 1)]; }

    bool FromIntro = false;
    bool ToIntro = false;
    bool FromVideo = false;
    bool ToVideo = false;

    // The fade parameter of each channel in the present stage (before clamping), from t, the
    // stage's progress, and T, the whole transition's.
    enum class Channel { Music, Ambience, Video };
    float FadeParameter(Channel channel, float t, float T) const;
    std::pair<float, float> FadeRange(Channel channel) const;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    static void Reflect(engine::TypeBuilder& t);

private:
    SceneLoader* Loader() const;
    double Now() const;
    void ComputeTargets();
    void ResetToInitialState();
    void Request(bool toForward, bool onlyLevel);
    int ChooseTarget(bool onlyLevel) const;
    int StepLevel(int from, bool toForward) const;
    void BeginTransition(int target);
    void SetTarget(int index);
    void UpdateSkipButtons();
    void ShowLoadingIndicator();
    void ShowTargetNumber();
    void MoveLoadingGroup(engine::Vector3 to);
    void StepState();
    void SetFadeRanges();
    void ApplyFades(float t, float T);
    // After a skip press moved the target from an intermission to a level: the channels go back
    // from where the fades left them to their own levels.
    void FadeBackIfRetargeted(bool wasFading);
    void ApplyFadeBack(float T);
    void EndFadeBack();
    void SetChannel(const std::string& parameter, float gain);
    float ReadChannel(const std::string& parameter) const;
    void WriteTrace() const;

    engine::Ref<engine::Camera> cam;
    engine::Vector3 origin;
    std::array<engine::Vector3, 2> targets{};
    State _state = State::None;
    engine::Vector3 startPosition;
    engine::Vector3 targetPosition;
    float duration = 1;
    double nextStageTime = 0;
    double stageStartTime = 0;
    double transitionStartTime = 0;
    bool forward = true;
    int loadSceneIndex = 0;
    int loadLevelNumber = -1;
    bool loading = false;
    bool initializing = false;
    bool _saveProgress = true;  // the running transition saves its target as the progress
    engine::RoutineHandle _load;
    float originalMusicVolume = 1;
    float originalAmbienceVolume = 1;
    float originalVideoVolume = 1;
    std::pair<float, float> musicFade{1, 1};
    std::pair<float, float> ambienceFade{1, 1};
    std::pair<float, float> videoFade{1, 1};
    bool _fadeBack = false;
    float _fadeBackFrom = 0;  // the whole transition's progress T when the fade back began
    bool _restartQueued = false;
    engine::Color originalColor;
    engine::Color currentColor;
    engine::Color targetColor;
    engine::Subscription _sceneChanged;
    engine::Subscription _videoStarted;
};
