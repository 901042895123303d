/*
 * Carries the player from one scene to another by sliding the camera off the old scene, loading
 * behind a loading group and sliding in over the new one. Request, ToScene and Restart pick a
 * target through SetTarget; StepState enters the stages Out, Prepare, Load, Loaded, In and Done in
 * turn and sets up positions, colours and fade ranges. LateUpdate does the per-frame work and
 * steps on once nextStageTime has passed and neither loading nor initializing holds it. The From
 * and To flags steer the colours and the mixer fades.
 */
#include "Game/Transition/SceneTransition.h"

#include <algorithm>
#include <cmath>

#include "Extensions/AudioExtensions.h"
#include "Game/Effects/RandomColoredSprite.h"
#include "Game/Effects/RandomSprite.h"
#include "Game/Video/VideoPlayerState.h"
#include "SceneManagement/SceneEvents.h"
#include "SceneManagement/SceneExtensions.h"
#include "SceneManagement/SceneLoader.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Graphic.h"

RONDO_REGISTER(SceneTransition);

using State = SceneTransition::State;

void SceneTransition::Reflect(engine::TypeBuilder& t) {
    t.Field("sceneLoader", &SceneTransition::sceneLoader)
        .Field("transitionStarted", &SceneTransition::transitionStarted)
        .Field("transitionDone", &SceneTransition::transitionDone)
        .Field("backgrounds", &SceneTransition::backgrounds)
        .Field("borders", &SceneTransition::borders)
        .Field("intermissionColors", &SceneTransition::intermissionColors)
        .Field("menuOverlay", &SceneTransition::menuOverlay)
        .Field("quitConfirmationBackground", &SceneTransition::quitConfirmationBackground)
        .Field("loadingGroup", &SceneTransition::loadingGroup)
        .Field("loadingIndicator", &SceneTransition::loadingIndicator)
        .Field("levelNumber", &SceneTransition::levelNumber)
        .Field("intermissionIndicator", &SceneTransition::intermissionIndicator)
        .Field("previousButton", &SceneTransition::previousButton)
        .Field("nextButton", &SceneTransition::nextButton)
        .Field("movement", &SceneTransition::movement)
        .Field("levelTransitionDuration", &SceneTransition::levelTransitionDuration)
        .Field("intermissionTransitionDuration", &SceneTransition::intermissionTransitionDuration)
        .Field("visibleFieldWidth", &SceneTransition::visibleFieldWidth)
        .Field("minLoadDuration", &SceneTransition::minLoadDuration)
        .Field("skipLoadDelay", &SceneTransition::skipLoadDelay)
        .Field("mixer", &SceneTransition::mixer)
        .Field("musicChannelVolume", &SceneTransition::musicChannelVolume)
        .Field("ambienceChannelVolume", &SceneTransition::ambienceChannelVolume)
        .Field("videoChannelVolume", &SceneTransition::videoChannelVolume);
    t.Operation("ToNext", &SceneTransition::ToNext)
        .Operation("ToPrevious", &SceneTransition::ToPrevious)
        .Operation("ToScene", &SceneTransition::GoToScene)
        .Operation("Restart", &SceneTransition::Restart)
        .Operation("RestartScene", &SceneTransition::RestartScene);
}

const char* SceneTransition::StateName(State state) {
    switch (state) {
        case State::None:
            return "None";
        case State::Out:
            return "Out";
        case State::Prepare:
            return "Prepare";
        case State::Load:
            return "Load";
        case State::Loaded:
            return "Loaded";
        case State::In:
            return "In";
        case State::Done:
            return "Done";
    }
    return "None";
}

SceneLoader* SceneTransition::Loader() const {
    if (SceneLoader* own = sceneLoader.get()) return own;
    return SceneLoader::Instance();
}

// Unscaled, so a transition keeps running while the game's time scale is zero.
double SceneTransition::Now() const {
    return engine::Time::unscaledTime();
}

// Linear gain of a mixer parameter; 1 when there is no mixer, no name or no such parameter.
float SceneTransition::ReadChannel(const std::string& parameter) const {
    float dB = 0;
    if (!mixer || parameter.empty() || !mixer->GetFloat(parameter, dB)) return 1;
    return AudioExtensions::DecibelToLinear(dB);
}

void SceneTransition::SetChannel(const std::string& parameter, float gain) {
    if (!mixer || parameter.empty()) return;
    mixer->SetFloat(parameter, AudioExtensions::LinearToDecibel(gain));
}

void SceneTransition::Awake() {
    Base::Awake();
    cam = GetComponent<engine::Camera>();
    if (!cam) {
        engine::Debug::LogError("SceneTransition: '" + gameObject().name() + "' has no Camera",
                                this);
    } else {
        originalColor = cam->backgroundColor;
    }
    if (mixer) {
        for (const std::string* name :
             {&musicChannelVolume, &ambienceChannelVolume, &videoChannelVolume}) {
            float dB = 0;
            if (!name->empty() && !mixer->GetFloat(*name, dB))
                engine::Debug::LogWarning(
                    "SceneTransition: the mixer has no parameter '" + *name + "'", this);
        }
    }
    // Later fades start from and return to these levels, so they are read before a fade can change
    // them.
    originalMusicVolume = ReadChannel(musicChannelVolume);
    originalAmbienceVolume = ReadChannel(ambienceChannelVolume);
    originalVideoVolume = ReadChannel(videoChannelVolume);
}

void SceneTransition::Start() {
    // Taken before ResetToInitialState parks the camera at targets[0]; afterwards the transform no
    // longer gives the rest position.
    origin = transform().position();
    ComputeTargets();
    if (SceneEvents* events = SceneEvents::Instance())
        _sceneChanged = events->sceneChanged.Subscribe([this] { loading = false; });
    ResetToInitialState();
}

// targets[0] lies left of the rest position and targets[1] right of it, each by the distance to
// the view's edge plus half visibleFieldWidth. With origin x 0, the edges 10 away and a field
// width of 20, they are -20 and 20. With the camera parked at 20 the left edge reads 10, and 10 -
// 20 - 10 again gives -20. Without a camera only the half width counts.
void SceneTransition::ComputeTargets() {
    // Relative to the camera wherever it is parked, so that a window that changed shape since
    // the last slide is measured anew at each stage.
    engine::Vector3 at = transform().position();
    for (int i = 0; i < 2; ++i) {
        engine::Vector3 edge = cam ? cam->ViewportToWorldPoint({static_cast<float>(i), 0.5f}) : at;
        float half = i == 0 ? -visibleFieldWidth / 2 : visibleFieldWidth / 2;
        targets[static_cast<size_t>(i)] = {origin.x + edge.x - at.x + half,
                                           origin.y + edge.y - at.y, origin.z};
    }
}

// Enters Load directly instead of through StepState, so no load is started here and
// transitionStarted does not fire. What follows is the ordinary Loaded, In and Done, with the
// camera coming from the left. Start uses this for the first scene, Restart before its own load.
void SceneTransition::ResetToInitialState() {
    if (engine::GameObject* group = loadingGroup.get()) group->SetActive(false);
    if (cam) cam->backgroundColor = originalColor;
    currentColor = targetColor = originalColor;
    forward = true;
    FromVideo = ToVideo = false;
    FromIntro = ToIntro = false;
    duration = levelTransitionDuration;
    transform().SetPosition(targets[0]);
    _state = State::Load;
    stageStartTime = transitionStartTime = Now();
    nextStageTime = Now();
    SceneLoader* loader = Loader();
    // Holds the Load stage until the game has started; sceneChanged or the check in LateUpdate
    // clears it.
    loading = !(loader && loader->gameStarted());
    initializing = false;
    // The scene that arrives first: the one opened beside the meta scene, else the initial one.
    if (loader) {
        int current = loader->CurrentSceneIndex();
        loadSceneIndex =
            current >= loader->InitialSceneIndex() ? current : loader->InitialSceneIndex();
        loadLevelNumber = SceneExtensions::GetLevelNumber(loader->GetSceneName(loadSceneIndex));
    }
    _load = {};
    _videoStarted = {};
    _fadeBack = false;
    _restartQueued = false;
    WriteTrace();
}

// The transform's current position becomes the new rest position, so the camera must already stand
// there when this is called; Load and Loaded then park it again.
void SceneTransition::ViewChanged() {
    origin = transform().position();
    ComputeTargets();
    engine::Vector3 inStart = forward ? targets[0] : targets[1];
    switch (_state) {
        case State::Load:
        case State::Loaded:
            // Parked where the slide in starts; the loading group stays in view with it.
            transform().SetPosition(inStart);
            MoveLoadingGroup(inStart);
            break;
        case State::In:
            startPosition = inStart;
            targetPosition = origin;
            break;
        default:
            break;
    }
}

// Steps from scene to scene until one has a level number, or until the loader gives a negative
// index, which is returned to say there is no such level. From a level at 3, with an intermission
// at 4 and a level at 5, forward gives 5.
int SceneTransition::StepLevel(int from, bool toForward) const {
    SceneLoader* loader = Loader();
    if (!loader) return -1;
    int index = from;
    do {
        index = toForward ? loader->GetNextSceneIndex(index) : loader->GetPreviousSceneIndex(index);
    } while (index >= 0 && SceneExtensions::GetLevelNumber(loader->GetSceneName(index)) < 0);
    return index;
}

int SceneTransition::ChooseTarget(bool onlyLevel) const {
    SceneLoader* loader = Loader();
    int initial = loader->InitialSceneIndex();
    int current = loader->CurrentSceneIndex();
    // From the initial scene both directions, level-only or not, lead to ProgressLevelIndex,
    // unless that is the initial scene itself.
    if (current == initial && current != loader->ProgressLevelIndex())
        return loader->ProgressLevelIndex();
    int target;
    if (onlyLevel) {
        target = StepLevel(current, forward);
    } else {
        target =
            forward ? loader->GetNextSceneIndex(current) : loader->GetPreviousSceneIndex(current);
    }
    // Past either end, or from a scene outside the build (whose next index would be the
    // start-up scene): the initial scene.
    if (target < initial) target = initial;
    return target;
}

// From None a request starts a transition. During Out or Prepare a level-only request moves the
// target on from the scene already chosen, not from the current one, so repeated presses add up;
// other requests are dropped. forward is not changed then, so the slide keeps its first direction
// even when skipping back.
void SceneTransition::Request(bool toForward, bool onlyLevel) {
    if (IsLoading()) return;
    SceneLoader* loader = Loader();
    if (!loader) {
        engine::Debug::LogError(
            "SceneTransition: there is no SceneLoader (is the meta scene loaded?)", this);
        return;
    }
    double now = Now();
    if (_state == State::None) {
        forward = toForward;
        _saveProgress = true;
        BeginTransition(ChooseTarget(onlyLevel));
        // Has to follow BeginTransition, which sets nextStageTime; the longer stage leaves time
        // for another skip.
        if (onlyLevel) nextStageTime = std::max(nextStageTime, now + skipLoadDelay);
        return;
    }
    if (!onlyLevel) return;
    if (_state == State::Out || _state == State::Prepare) {
        int target = StepLevel(loadSceneIndex, toForward);
        if (target >= 0) {
            bool wasFading = FadeAudio();
            // Skipped on to a level: the ordinary way on, saved as the progress.
            _saveProgress = true;
            SetTarget(target);
            ShowTargetNumber();
            FadeBackIfRetargeted(wasFading);
        }
    }
    nextStageTime = std::max(nextStageTime, now + skipLoadDelay);
}

void SceneTransition::ToNext(bool onlyLevel) {
    Request(true, onlyLevel);
}

void SceneTransition::ToPrevious(bool onlyLevel) {
    Request(false, onlyLevel);
}

// Returns false, changing nothing, when busy or when the index is below the initial scene or has
// no name. Going to the current scene counts as forward.
bool SceneTransition::ToScene(int buildIndex, bool saveProgress) {
    SceneLoader* loader = Loader();
    if (!loader || IsLoading() || _state != State::None) return false;
    if (buildIndex < loader->InitialSceneIndex() || loader->GetSceneName(buildIndex).empty())
        return false;
    forward = buildIndex >= loader->CurrentSceneIndex();
    _saveProgress = saveProgress;
    BeginTransition(buildIndex);
    return true;
}

// Needs _state None, from which StepState enters Out. The target must be set first: Out reads its
// duration, flags and level number.
void SceneTransition::BeginTransition(int target) {
    SceneLoader* loader = Loader();
    int current = loader->CurrentSceneIndex();
    FromIntro = current == loader->InitialSceneIndex();
    FromVideo = SceneExtensions::GetIntermissionNumber(loader->GetSceneName(current)) >= 0;
    SetTarget(target);
    StepState();
}

void SceneTransition::SetTarget(int index) {
    SceneLoader* loader = Loader();
    std::string name = loader ? loader->GetSceneName(index) : "";
    loadSceneIndex = index;
    loadLevelNumber = SceneExtensions::GetLevelNumber(name);
    ToIntro = loader && index == loader->InitialSceneIndex();
    ToVideo = SceneExtensions::GetIntermissionNumber(name) >= 0;
    duration = ToVideo ? intermissionTransitionDuration : levelTransitionDuration;
    UpdateSkipButtons();
}

void SceneTransition::UpdateSkipButtons() {
    SceneLoader* loader = Loader();
    if (!loader) return;
    int next = StepLevel(loadSceneIndex, true);
    int previous = StepLevel(loadSceneIndex, false);
    if (engine::GameObject* button = nextButton.get())
        button->SetActive(next >= 0 && next <= loader->UnlockedLevelIndex());
    if (engine::GameObject* button = previousButton.get()) button->SetActive(previous >= 0);
}

void SceneTransition::MoveLoadingGroup(engine::Vector3 to) {
    engine::GameObject* group = loadingGroup.get();
    if (!group) return;
    engine::Vector3 at = group->transform().position();
    group->transform().SetPosition({to.x, to.y, at.z});
}

void SceneTransition::ShowTargetNumber() {
    bool isLevel = loadLevelNumber >= 0;
    if (RandomSprite* indicator = loadingIndicator.get()) {
        if (!isLevel) {
            if (auto* renderer = indicator->GetComponent<engine::SpriteRenderer>())
                renderer->sprite = intermissionIndicator;
        }
    }
    if (engine::TextMesh* number = levelNumber.get()) {
        number->text = isLevel ? std::to_string(loadLevelNumber) : "";
        number->gameObject().SetActive(isLevel);
    }
}

// Uses targetPosition and loadLevelNumber, so both are set before the call. Randomize is skipped
// for an intermission, whose sprite ShowTargetNumber puts in.
void SceneTransition::ShowLoadingIndicator() {
    MoveLoadingGroup(targetPosition);
    if (RandomSprite* indicator = loadingIndicator.get(); indicator && loadLevelNumber >= 0)
        indicator->Randomize();
    ShowTargetNumber();
    if (engine::GameObject* group = loadingGroup.get()) group->SetActive(true);
}

// Each range gives the gains at 0 and 1 of FadeParameter, so a change to one needs a look at the
// other. The ambience range depends on _state, which is why this runs again on entering In: on the
// way to an intermission from a level, ambience falls to 0 in Out and rises from 0 in In.
void SceneTransition::SetFadeRanges() {
    if (!FadeAudio()) return;
    if (ToVideo || FromIntro) {
        musicFade = {originalMusicVolume, 0.0f};
        // Full level on the ambience channel means its authored level, not 0 dB.
        ambienceFade = _state == State::In ? std::pair{0.0f, originalAmbienceVolume}
                                           : std::pair{originalAmbienceVolume, 0.0f};
        videoFade = {0.0f, originalVideoVolume};
    } else {
        musicFade = {0.0f, originalMusicVolume};
        ambienceFade = {originalAmbienceVolume, originalAmbienceVolume};
        videoFade = {originalVideoVolume, 0.0f};
    }
}

std::pair<float, float> SceneTransition::FadeRange(Channel channel) const {
    switch (channel) {
        case Channel::Music:
            return musicFade;
        case Channel::Ambience:
            return ambienceFade;
        case Channel::Video:
            return videoFade;
    }
    return musicFade;
}

// t is the progress of the current stage, T that of the whole transition. Leaving the intro, music
// falls with t in Out and stays at 1, the silent end of its range, until In, where 0 selects the
// other end and so the full level at once. Towards an intermission from elsewhere it falls with T;
// from an intermission to a level it rises with T and is full from In on.
float SceneTransition::FadeParameter(Channel channel, float t, float T) const {
    bool out = _state == State::Out;
    bool in = _state == State::In;
    switch (channel) {
        case Channel::Music:
            if (FromIntro) return out ? t : in ? 0.0f : 1.0f;
            if (ToVideo) return T;
            return in ? 1.0f : T;
        case Channel::Ambience:
            if (FromVideo) return T;
            return out || in ? t : 1.0f;
        // Towards an intermission, video stays at the silent start of its range until In and rises
        // there. From an intermission to a level it falls during Out and then holds its silent
        // end.
        case Channel::Video:
            if (ToVideo) return in ? t : 0.0f;
            return out ? t : 1.0f;
    }
    return 0;
}

void SceneTransition::ApplyFades(float t, float T) {
    auto gain = [&](Channel channel) {
        // Clamped because t can pass 1 in the last frame of a stage, and T when loading takes
        // long.
        float p = engine::Mathf::Clamp01(FadeParameter(channel, t, T));
        auto [from, to] = FadeRange(channel);
        return from + (to - from) * p;
    };
    SetChannel(musicChannelVolume, gain(Channel::Music));
    SetChannel(ambienceChannelVolume, gain(Channel::Ambience));
    SetChannel(videoChannelVolume, gain(Channel::Video));
}

// Call after SetTarget: FadeAudio() must answer for the new target, and the length must be the one
// LateUpdate divides by. The channels return from where they are now, not from an end of the old
// range. With a duration of 1 and minLoadDuration 0.5, a retarget 0.5 s in gives 0.5 / 2.5 = 0.2.
void SceneTransition::FadeBackIfRetargeted(bool wasFading) {
    if (!wasFading || FadeAudio()) return;
    _fadeBack = true;
    double whole = std::max(2.0 * duration + minLoadDuration, 1e-6);
    _fadeBackFrom = static_cast<float>((Now() - transitionStartTime) / whole);
    musicFade = {ReadChannel(musicChannelVolume), originalMusicVolume};
    ambienceFade = {ReadChannel(ambienceChannelVolume), originalAmbienceVolume};
    videoFade = {ReadChannel(videoChannelVolume), originalVideoVolume};
}

// Maps the rest of the transition to 0..1. Started at 0.2, T = 0.6 gives p = 0.5, so a channel
// left at 0.8 with an original level of 1 stands at 0.9. When no time was left, p is 1 at once.
void SceneTransition::ApplyFadeBack(float T) {
    float rest = 1 - _fadeBackFrom;
    float p = rest > 0 ? engine::Mathf::Clamp01((T - _fadeBackFrom) / rest) : 1.0f;
    auto gain = [p](std::pair<float, float> fade) {
        return fade.first + (fade.second - fade.first) * p;
    };
    SetChannel(musicChannelVolume, gain(musicFade));
    SetChannel(ambienceChannelVolume, gain(ambienceFade));
    SetChannel(videoChannelVolume, gain(videoFade));
}

// Writes the exact original levels, since LateUpdate does nothing more in None and the last fade
// step may have fallen short of them.
void SceneTransition::EndFadeBack() {
    if (!_fadeBack) return;
    _fadeBack = false;
    SetChannel(musicChannelVolume, originalMusicVolume);
    SetChannel(ambienceChannelVolume, originalAmbienceVolume);
    SetChannel(videoChannelVolume, originalVideoVolume);
}

void SceneTransition::StepState() {
    // Relies on the enumerators standing one after another in stage order. The stage is set before
    // the switch because SetFadeRanges and WriteTrace read it.
    _state = _state == State::Done ? State::None : static_cast<State>(static_cast<int>(_state) + 1);
    double now = Now();
    stageStartTime = now;
    if (_state != State::None) WriteTrace();
    switch (_state) {
        case State::Out:
            _fadeBack = false;
            ComputeTargets();
            startPosition = origin;
            targetPosition = forward ? targets[1] : targets[0];
            nextStageTime = now + duration;
            transitionStartTime = now;
            SetFadeRanges();
            ShowLoadingIndicator();
            transitionStarted.Invoke();
            break;
        case State::Prepare: {
            nextStageTime = now + minLoadDuration;
            currentColor = cam ? cam->backgroundColor : originalColor;
            if (ToIntro) {
                targetColor = originalColor;
            } else if (ToVideo) {
                int n =
                    SceneExtensions::GetIntermissionNumber(Loader()->GetSceneName(loadSceneIndex));
                if (n >= 0 && n < static_cast<int>(intermissionColors.size())) {
                    targetColor = intermissionColors[static_cast<size_t>(n)];
                } else {
                    engine::Debug::LogWarning(
                        "SceneTransition: no intermission colour for intermission " +
                            std::to_string(n),
                        this);
                    targetColor = originalColor;
                }
            } else {
                // Randomized before CurrentColor() is read, so the camera blends to the colour of
                // the new background.
                if (RandomColoredSprite* b = backgrounds.get()) b->Randomize();
                if (RandomSprite* b = borders.get()) b->Randomize();
                targetColor = backgrounds ? backgrounds->CurrentColor() : originalColor;
            }
            for (engine::Graphic* g : {menuOverlay.get(), quitConfirmationBackground.get()}) {
                if (g) g->color = {targetColor.r, targetColor.g, targetColor.b, g->color.a};
            }
            break;
        }
        case State::Load:
            // From here the target is fixed: Request retargets only in Out and Prepare.
            if (engine::GameObject* b = previousButton.get()) b->SetActive(false);
            if (engine::GameObject* b = nextButton.get()) b->SetActive(false);
            _load = Loader()->LoadScene(loadSceneIndex, _saveProgress);
            // A load that is over at once leaves this false, and the next LateUpdate steps on.
            loading = _load.running();
            break;
        case State::Loaded:
            if (VideoPlayerState* video = VideoPlayerState::Instance()) {
                // Set before registering, so a callback that runs at once can still clear it.
                initializing = true;
                // The callback holds a Ref and checks it, as the video may start after this
                // component is gone.
                engine::Ref<SceneTransition> self = this;
                video->CallOnVideoStartedPlaying([self] {
                    if (SceneTransition* t = self.get()) t->initializing = false;
                });
            }
            break;
        case State::In:
            if (cam) cam->backgroundColor = targetColor;
            ComputeTargets();
            startPosition = forward ? targets[0] : targets[1];
            targetPosition = origin;
            nextStageTime = now + duration;
            SetFadeRanges();
            // Moved now rather than in the next LateUpdate: the camera jumps from the exit side to
            // the entry side, and the loading group goes along to stay in view.
            transform().SetPosition(startPosition);
            MoveLoadingGroup(startPosition);
            break;
        case State::Done:
            UpdateSkipButtons();
            // Listeners still see Done, so a ToNext or ToScene called from them starts no
            // transition.
            transitionDone.Invoke();
            if (engine::GameObject* group = loadingGroup.get()) group->SetActive(false);
            EndFadeBack();
            // Set here so that Done does not last into another frame, and before RestartScene,
            // which reloads only in None.
            _state = State::None;
            if (_restartQueued) {
                _restartQueued = false;
                RestartScene();
            }
            break;
        case State::None:
            break;
    }
}

void SceneTransition::LateUpdate() {
    if (_state == State::None) return;
    double now = Now();
    // A load that ended without a scene change (the scene could not be loaded) frees the
    // transition as well; so does the first scene arriving before this component listened.
    if (loading) {
        SceneLoader* loader = Loader();
        bool ended = _load.task() ? !_load.running()
                                  : loader && loader->gameStarted() && !loader->IsLoading();
        if (ended) loading = false;
    }
    float safe = std::max(duration, 1e-6f);
    float t = static_cast<float>((now - stageStartTime) / safe);
    // With a duration of 1 and minLoadDuration 0.5 the whole is 2.5 s: Out ends at T = 0.4 and
    // Prepare at 0.6. Time spent loading comes on top, so T can pass 1.
    float T = static_cast<float>((now - transitionStartTime) /
                                 std::max(2.0 * duration + minLoadDuration, 1e-6));
    if (_state == State::Out || _state == State::In) {
        engine::Vector3 at =
            engine::Vector3::Lerp(startPosition, targetPosition, movement.Evaluate(t));
        transform().SetPosition(at);
    }
    if (FadeAudio())
        ApplyFades(t, T);
    else if (_fadeBack)
        ApplyFadeBack(T);
    if (_state == State::Prepare && cam) {
        float blend = minLoadDuration > 0
                          ? static_cast<float>((now - stageStartTime) / minLoadDuration)
                          : 1.0f;
        cam->backgroundColor =
            engine::Color::Lerp(currentColor, targetColor, engine::Mathf::Clamp01(blend));
    }
    // Comes last, so the frame that ends a slide has already moved the camera for its final t. At
    // most one stage is entered here per frame.
    if (!loading && !initializing && now >= nextStageTime) StepState();
}

// Skips Out and Prepare and may cut into a running slide. The reset comes first, since it would
// overwrite the target and _load; progress is not saved.
void SceneTransition::Restart() {
    if (IsLoading()) return;
    SceneLoader* loader = Loader();
    if (!loader) return;
    ResetToInitialState();
    SetTarget(loader->InitialSceneIndex());
    _load = loader->LoadScene(loader->InitialSceneIndex(), false);
    loading = _load.running();
}

void SceneTransition::RestartScene() {
    SceneLoader* loader = Loader();
    if (!loader) return;
    if (_state == State::Loaded || _state == State::In) {
        _restartQueued = true;  // the scene to restart is the one sliding in
        return;
    }
    // During Out, Prepare and Load the request is dropped, as the current scene is on its way out.
    if (_state != State::None) return;
    int current = loader->CurrentSceneIndex();
    if (current < loader->InitialSceneIndex()) return;
    loader->LoadScene(current, false);
}

void SceneTransition::WriteTrace() const {
    if (!engine::Trace::enabled()) return;
    SceneLoader* loader = Loader();
    engine::Trace::Write({{"kind", "transition"},
                          {"state", StateName(_state)},
                          {"target", loader ? loader->GetSceneName(loadSceneIndex) : ""},
                          {"index", loadSceneIndex},
                          {"time", std::round(Now() * 1e6) / 1e6}});
}
