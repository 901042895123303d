/*
 * Drives one state machine as both the pause menu of a level and the continue prompt of other
 * scenes. SceneTypeChanged records which of the two applies, SceneChanged resets the pages and
 * starts or ends the wait, and Update turns time, keys and the end of a video into page changes.
 * Waiting, continuing and sound are also kept as flags beside the Animator's parameters, so they
 * hold without an Animator, where parameters read false and writes are dropped.
 */
#include "UI/Menu.h"

#include <cmath>

#include "Game/Transition/NextLevelButton.h"
#include "Game/Transition/SceneTransition.h"
#include "Game/Video/VideoPlayerState.h"
#include "SceneManagement/SceneEvents.h"
#include "SceneManagement/SceneExtensions.h"
#include "SceneManagement/SceneList.h"
#include "SceneManagement/SceneLoader.h"
#include "UI/ContinueTimeoutOverride.h"
#include "Util/AnimatorParameters.h"
#include "engine/core/Application.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"

RONDO_REGISTER(Menu);

namespace {
constexpr int QUIT_CONFIRM_HASH = engine::StringToHash(Menu::QUIT_CONFIRM);
constexpr int CAN_SKIP_HASH = engine::StringToHash(Menu::CAN_SKIP);
constexpr int IN_LEVEL_HASH = engine::StringToHash(Menu::IN_LEVEL);
}  // namespace

void Menu::Reflect(engine::TypeBuilder& t) {
    t.Field("continueTimeout", &Menu::continueTimeout)
        .Field("mixer", &Menu::mixer)
        .Field("masterVolumeParameter", &Menu::masterVolumeParameter)
        .Field("pauseWhenActive", &Menu::pauseWhenActive)
        .Field("onContinue", &Menu::onContinue)
        .Field("onReload", &Menu::onReload)
        .Field("disableWhileReloading", &Menu::disableWhileReloading)
        .Operation("SetActive", &Menu::SetActive)
        .Operation("SetDisabled", &Menu::SetDisabled)
        .Operation("SetLevelSelect", &Menu::SetLevelSelect)
        .Operation("SetQuitConfirm", &Menu::SetQuitConfirm)
        .Operation("SetWait", &Menu::SetWait)
        .Operation("SetReload", &Menu::SetReload)
        .Operation("SetAudio", &Menu::SetAudio)
        .Operation("ToggleAudio", &Menu::ToggleAudio)
        .Operation("ActivateIfPossible", &Menu::ActivateIfPossible)
        .Operation("BackgroundClicked", &Menu::BackgroundClicked)
        .Operation("OnReload", &Menu::OnReload)
        .Operation("ReloadLevel", &Menu::ReloadLevel)
        .Operation("GoToLevel", &Menu::GoToLevel)
        .Operation("ContinueToNextScene", &Menu::ContinueToNextScene)
        .Operation("GoToScene", &Menu::GoToScene)
        .Operation("Detour", &Menu::Detour)
        .Operation("Quit", &Menu::Quit);
}

Settings& Menu::GetSettings() {
    if (!_settings) _settings = std::make_unique<Settings>();
    return *_settings;
}

// ---- state-machine parameters ------------------------------------------------------------

bool Menu::Param(int hash) const {
    const engine::Animator* a = animator.get();
    return a && a->GetBool(hash);
}

void Menu::SetParam(int hash, bool value) {
    if (engine::Animator* a = animator.get()) a->SetBool(hash, value);
}

bool Menu::Active() const {
    return Param(AnimatorParameters::Active);
}

void Menu::SetActive(bool value) {
    SetParam(AnimatorParameters::Active, value);
    // The sub-pages are cleared with the menu, so the next opening starts on the pause page rather
    // than on the level selection or the quit question.
    if (!value) {
        SetParam(AnimatorParameters::LevelSelect, false);
        SetParam(QUIT_CONFIRM_HASH, false);
    }
    if (SceneEvents* events = SceneEvents::Instance()) {
        if (value && pauseWhenActive)
            events->SetPause(true);
        else if (!value)
            events->SetPause(false);
    }
    TracePage();
}

bool Menu::Disabled() const {
    return Param(AnimatorParameters::Disabled);
}
void Menu::SetDisabled(bool value) {
    SetParam(AnimatorParameters::Disabled, value);
}

bool Menu::LevelSelect() const {
    return Param(AnimatorParameters::LevelSelect);
}
void Menu::SetLevelSelect(bool value) {
    SetParam(AnimatorParameters::LevelSelect, value);
    TracePage();
}

bool Menu::QuitConfirm() const {
    return Param(QUIT_CONFIRM_HASH);
}
void Menu::SetQuitConfirm(bool value) {
    SetParam(QUIT_CONFIRM_HASH, value);
    TracePage();
}

void Menu::SetWait(bool value) {
    _wait = value;
    SetParam(AnimatorParameters::Wait, value);
    // The start has to be set before CanSkipTimeOut() reads it. Not waiting is stored as
    // +infinity: adding a finite timeout leaves it infinite, so the time test in Update can't
    // pass.
    _continueTimeoutStart =
        value ? engine::Time::unscaledTime() : std::numeric_limits<double>::infinity();
    _canSkip = value && CanSkipTimeOut();
    SetParam(CAN_SKIP_HASH, _canSkip);
    TracePage();
}

void Menu::SetContinue(bool value) {
    // _continue is set before the wait ends because SetWait traces the page: PageName then already
    // answers "continue", and the trace goes from "wait" to "continue" without a "closed" between.
    _continue = value;
    if (value) SetWait(false);
    SetParam(AnimatorParameters::Continue, value);
    TracePage();
}

bool Menu::Reload() const {
    return Param(AnimatorParameters::Reload);
}

void Menu::SetReload(bool value) {
    SetParam(AnimatorParameters::Reload, value);
    for (auto& c : disableWhileReloading)
        if (engine::Behaviour* b = c.get()) b->SetEnabled(!value);
}

void Menu::SetAudio(bool value) {
    _audio = value;
    SetParam(AnimatorParameters::Audio, value);
    if (mixer) {
        // Turning the sound on clears the menu's override instead of writing a volume, so the
        // mixer's own value comes back. If the mixer doesn't know the parameter, the choice is
        // still stored in the settings below.
        bool known = value ? mixer->ClearFloat(masterVolumeParameter)
                           : mixer->SetFloat(masterVolumeParameter, MUTED_DB);
        if (!known)
            engine::Debug::LogWarning(
                engine::Format("Menu: the mixer has no parameter '{0}'", masterVolumeParameter),
                this);
    }
    GetSettings().SetMuted(!value);
    if (engine::Trace::enabled()) {
        engine::TraceRecord r;
        r["kind"] = "menu";
        r["audio"] = value;
        r["frame"] = engine::Time::frameCount();
        engine::Trace::Write(r);
    }
}

// ---- the continue prompt -----------------------------------------------------------------

double Menu::ContinueTimeStamp() const {
    // A scene's override replaces the menu's own timeout entirely. With a wait begun at 12.0 and
    // continueTimeout 5 the prompt is due at 17.0; with an override of 8, at 20.0.
    ContinueTimeoutOverride* o = ContinueTimeoutOverride::Instance();
    double timeout = o ? static_cast<double>(o->Timeout()) : static_cast<double>(continueTimeout);
    return _continueTimeoutStart + timeout;
}

bool Menu::CanSkipTimeOut() const {
    ContinueTimeoutOverride* o = ContinueTimeoutOverride::Instance();
    // A negative unskippableTimeout puts no limit on skipping. With 2 and a wait begun at 10.0, a
    // tap counts only after 12.0, the comparison being strict. While no wait runs the start is
    // +infinity, the difference is -infinity, and a scene with such a limit can't be skipped.
    if (!o || o->unskippableTimeout < 0) return true;
    return engine::Time::unscaledTime() - _continueTimeoutStart >
           static_cast<double>(o->unskippableTimeout);
}

// ---- life --------------------------------------------------------------------------------

void Menu::Awake() {
    Base::Awake();
    animator = gameObject().GetComponent<engine::Animator>();
    if (!animator)
        engine::Debug::LogWarning("Menu '" + gameObject().name() + "': the object has no Animator",
                                  this);
}

void Menu::OnEnable() {
    Base::OnEnable();
    SceneEvents* events = SceneEvents::Instance();
    if (!events) return;
    // The callbacks capture this menu, so OnDisable must drop both subscriptions. Without a
    // SceneEvents at this moment the menu hears of no scene changes until it is enabled again.
    _typeChanged = events->typeChanged.Subscribe([this](bool level) { SceneTypeChanged(level); });
    _sceneChanged = events->sceneChanged.Subscribe([this] { SceneChanged(); });
}

void Menu::OnDisable() {
    Base::OnDisable();
    _typeChanged.Unsubscribe();
    _sceneChanged.Unsubscribe();
}

void Menu::Start() {
    // Applies the stored mute to the mixer and the state machine; SetAudio writes the same value
    // back to the settings.
    SetAudio(!GetSettings().Muted());
    _continue = Param(AnimatorParameters::Continue);
}

void Menu::SceneTypeChanged(bool isLevel) {
    engine::Debug::Log(std::string("SceneTypeChanged is level? ") + (isLevel ? "True" : "False"));
    _isLevel = isLevel;
    SetParam(IN_LEVEL_HASH, isLevel);
}

// Works from the _isLevel that the last SceneTypeChanged left, so the type has to be announced
// before the change: a level then starts with no wait running, another scene with a fresh one.
void Menu::SceneChanged() {
    // Back in a level the detour is over (the way back, or any other way).
    if (_isLevel) _returnTo = -1;
    // One trace line for the page the new scene starts with, not one per parameter.
    _tracing = false;
    SetActive(false);
    SetContinue(false);
    SetWait(!_isLevel);
    SetReload(false);
    SetLevelSelect(false);
    _clipEnded = false;
    _tracing = true;
    TracePage();
}

void Menu::Update() {
    // While a scene is swapped its override may already be gone: no prompt until it is in.
    SceneLoader* loader = SceneLoader::Instance();
    const bool swapping = loader && loader->IsLoading();
    // The prompt comes due. SetContinue also ends the wait, and returning here keeps a key pressed
    // in this same frame from counting as the tap that goes on.
    if (!_isLevel && !_continue && !swapping &&
        engine::Time::unscaledTime() >= ContinueTimeStamp()) {
        SetContinue(true);
        return;
    }
    if (_wait) {
        bool canSkip = CanSkipTimeOut();
        if (canSkip != _canSkip) {
            _canSkip = canSkip;
            SetParam(CAN_SKIP_HASH, canSkip);
        }
    }
    if (_isLevel) {
        if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) Back();
        return;
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) ActivateIfPossible();
    // Outside a level the prompt always has a way on: the keys a player presses to go on, and
    // the end of the scene's video when it does not loop.
    if (engine::Input::GetKeyDown(engine::KeyCode::Return) ||
        engine::Input::GetKeyDown(engine::KeyCode::Space))
        BackgroundClicked();
    VideoPlayerState* video = VideoPlayerState::Instance();
    // _clipEnded lets the end of the video invoke onContinue once per scene, however many frames
    // Ended() stays true; SceneChanged clears it. Reaching the end also cuts short a wait that
    // could not be skipped yet.
    if (!swapping && !_clipEnded && video && video->Ended()) {
        _clipEnded = true;
        if (!_continue) SetContinue(true);
        onContinue.Invoke();
    }
}

void Menu::Back() {
    // The innermost page is tested first: with both the quit question and the level selection set,
    // one press closes the question and the next one the selection.
    if (QuitConfirm())
        SetQuitConfirm(false);
    else if (LevelSelect())
        SetLevelSelect(false);
    else if (Active())
        SetActive(false);
    else
        ActivateIfPossible();
}

void Menu::ActivateIfPossible() {
    if (!Active() && !Disabled() && !_continue && !_wait) SetActive(true);
}

void Menu::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus && !engine::Application::isEditor()) ActivateIfPossible();
}

void Menu::OnApplicationPause(bool paused) {
    if (paused && !engine::Application::isEditor()) ActivateIfPossible();
}

// Outside a level the first tap that may skip only shows the prompt; it takes a second one to go
// on. A tap within the unskippable time does nothing.
void Menu::BackgroundClicked() {
    if (_isLevel) {
        SetActive(false);
    } else if (_continue) {
        onContinue.Invoke();
    } else if (CanSkipTimeOut()) {
        SetContinue(true);
    }
}

// ---- where the buttons go ----------------------------------------------------------------

bool Menu::ChangeScene(int buildIndex, bool saveProgress) {
    // The transition gets the request when there is one, and a refusal leaves the menu open. Once
    // accepted, the menu closes at once, which also unpauses. Without a transition the menu stays
    // as it is until SceneChanged closes it, and the load counts as started only if it is running.
    if (SceneTransition* transition = SceneTransition::Instance()) {
        if (!transition->ToScene(buildIndex, saveProgress)) return false;
        if (Instance()) Instance()->SetActive(false);
        return true;
    }
    SceneLoader* loader = SceneLoader::Instance();
    if (!loader) {
        engine::Debug::LogError("Menu: there is no SceneLoader (is the meta scene loaded?)");
        return false;
    }
    if (loader->IsLoading()) return false;
    return loader->LoadScene(buildIndex, saveProgress).running();
}

void Menu::ReloadLevel() {
    SceneLoader* loader = SceneLoader::Instance();
    if (!loader || loader->IsLoading()) return;
    int current = loader->CurrentSceneIndex();
    // A level made in the editor or opened from a code starts again from its path.
    if (current < 0) {
        loader->ReloadCurrent();
        return;
    }
    // SetReload comes before the restart so the listed behaviours are already off when it begins;
    // SceneChanged enables them again. The path above for made levels skips both this and
    // onReload.
    SetReload(true);
    OnReload();
    // A restart stays where it is: no slide, and the progress is not touched.
    if (SceneTransition* transition = SceneTransition::Instance())
        transition->RestartScene();
    else
        loader->LoadScene(current, false);
}

void Menu::GoToLevel(int levelNumber) {
    SceneLoader* loader = SceneLoader::Instance();
    if (!loader || !loader->sceneList || loader->IsLoading()) return;
    const SceneList& list = *loader->sceneList;
    for (int i = list.FirstLevelIndex(); i < list.Length(); ++i) {
        if (SceneExtensions::GetLevelNumber(list[i]) == levelNumber) {
            ChangeScene(i);
            return;
        }
    }
    engine::Debug::LogWarning(engine::Format("Menu: there is no level {0}", levelNumber));
}

void Menu::ContinueToNextScene() {
    // A pending detour takes priority over the scene order. _returnTo is cleared by SceneChanged
    // in a level, not here, so a refused change can be tried again.
    if (_returnTo >= 0) {
        ChangeScene(_returnTo);
        return;
    }
    if (SceneTransition* transition = SceneTransition::Instance()) {
        transition->ToNext(false);
        return;
    }
    if (!SceneLoader::Instance()) return;
    ChangeScene(NextLevelButton::TargetIndex());
}

void Menu::GoToScene(std::string name) {
    SceneLoader* loader = SceneLoader::Instance();
    if (!loader || !loader->sceneList || loader->IsLoading()) return;
    const SceneList& list = *loader->sceneList;
    for (int i = list.FirstLevelIndex(); i < list.Length(); ++i) {
        if (list[i] == name) {
            Detour(i);
            return;
        }
    }
    engine::Debug::LogWarning("Menu: there is no scene '" + name + "' in the scene list");
}

void Menu::Detour(int buildIndex) {
    SceneLoader* loader = SceneLoader::Instance();
    if (!loader || loader->IsLoading()) return;
    // The index is read before ChangeScene, while it still names the scene being left. If the
    // scene at index 7 detours to 30, and 30 to 31, the first call sets _returnTo to 7 and the
    // second keeps it, so the prompt leads back to 7. A refused change records nothing.
    const int here = loader->CurrentSceneIndex();
    if (!ChangeScene(buildIndex, false)) return;
    // From a detour, the way back stays the first one.
    if (_returnTo < 0 && here >= loader->InitialSceneIndex()) _returnTo = here;
}

void Menu::Quit() {
    if (engine::Application::canQuit()) {
        engine::Application::Quit();
        return;
    }
    // A browser page cannot close itself: the player goes back to the title instead of being
    // left on a page that has stopped.
    SetActive(false);
    if (SceneTransition* transition = SceneTransition::Instance()) {
        transition->Restart();
        return;
    }
    SceneLoader* loader = SceneLoader::Instance();
    if (loader && !loader->IsLoading()) loader->LoadScene(loader->InitialSceneIndex(), false);
}

// ---- trace -------------------------------------------------------------------------------

const char* Menu::PageName() const {
    // An open menu outranks the prompt's states, and the quit question outranks the level
    // selection, the same order Back() uses.
    if (Active()) {
        if (QuitConfirm()) return "quitConfirm";
        if (LevelSelect()) return "levelSelect";
        return "paused";
    }
    if (_continue) return "continue";
    if (_wait) return "wait";
    return "closed";
}

void Menu::TracePage() {
    // While SceneChanged holds _tracing false the page isn't recorded either, so its closing call
    // compares with the page from before the change. Below, the page is recorded ahead of the
    // enabled test, so tracing switched on later starts with the next change rather than repeating
    // the current page.
    if (!_tracing) return;
    const char* page = PageName();
    if (_tracedPage == page) return;
    _tracedPage = page;
    if (!engine::Trace::enabled()) return;
    engine::TraceRecord r;
    r["kind"] = "menu";
    r["state"] = page;
    r["frame"] = engine::Time::frameCount();
    r["time"] = engine::Time::unscaledTime();
    engine::Trace::Write(r);
}
