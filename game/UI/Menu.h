#pragma once
// The pause menu and, outside levels, the continue prompt. One lives in the meta scene, on the
// object that carries its state machine (an Animator); the state lives in the state machine's
// bool parameters, which the menu's clips read to show its pages.
//
// In a level: Escape (the back key on a phone), the pause control, losing focus or being
// paused by the system opens it; a tap on the background, Continue or Escape again closes it
// (Escape on the level selection or the quit question goes back to the pause page); its
// buttons toggle the sound, restart the level, open the level selection and quit (after a
// confirmation).
// Outside levels it is the continue prompt: after each scene change it waits `continueTimeout`
// seconds of unscaled time (or what the scene's ContinueTimeoutOverride says), or for a tap,
// then shows that the game can go on; a further tap invokes `onContinue`. Return and Space do
// what a tap does, and a scene video that plays to its end (one that does not loop) goes on by
// itself.
//
// The menu owns the global mute: sound off sets the mixer's master volume to -80 dB (silence)
// and stores it in Settings.dat, so the next run starts muted.
//
// Trace: {"kind": "menu", "state": S} whenever the shown page changes, S one of "closed",
// "paused", "levelSelect", "quitConfirm", "wait", "continue"; and {"kind": "menu", "audio": B}
// when the sound is switched.
//
//   {"type": "Menu", "mixer": "audio/Main.mixer.json", "onContinue": [...], "onReload": [...]}

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Framework/SingletonBehavior.h"
#include "Persistence/Settings.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/ContentEvent.h"
#include "engine/core/Event.h"

class Menu;
// Instance(): the menu of the meta scene (the one enabled last); null while none is enabled.
using MenuBase = SingletonBehavior<Menu, SingletonRole::LatestEnabled>;

class Menu : public MenuBase {
    RONDO_OBJECT(Menu, MenuBase)
public:
    static constexpr float MUTED_DB = -80;
    // Extra parameters of the menu's state machine (the shared ones are in AnimatorParameters).
    static constexpr const char* QUIT_CONFIRM = "Quit Confirm";
    static constexpr const char* CAN_SKIP = "Can Skip";
    static constexpr const char* IN_LEVEL = "In Level";

    float continueTimeout = 5;
    std::shared_ptr<engine::AudioMixer> mixer;
    std::string masterVolumeParameter = "Master Volume";
    bool pauseWhenActive = false;
    engine::ContentEvent onContinue;
    engine::ContentEvent onReload;
    std::vector<engine::Ref<engine::Behaviour>> disableWhileReloading;

    Settings& GetSettings();

    bool Active() const;
    // Opening pauses the game only with pauseWhenActive; every close unpauses.
    void SetActive(bool value);
    bool Disabled() const;
    void SetDisabled(bool value);
    bool LevelSelect() const;
    void SetLevelSelect(bool value);
    bool QuitConfirm() const;
    void SetQuitConfirm(bool value);
    bool Wait() const { return _wait; }
    // true starts the wait (now, unscaled); false ends it.
    void SetWait(bool value);
    bool Continue() const { return _continue; }
    bool Reload() const;
    // true disables disableWhileReloading, false enables them again.
    void SetReload(bool value);
    bool Audio() const { return _audio; }
    // true: the mixer's own master volume; false: -80 dB. Stored as Settings' Muted.
    void SetAudio(bool value);
    void ToggleAudio() { SetAudio(!_audio); }

    // When the prompt may show (unscaled seconds; +infinity while not waiting or on hold).
    double ContinueTimeStamp() const;
    bool CanSkipTimeOut() const;

    // Opens the menu unless it is open, disabled, waiting or showing the continue prompt.
    void ActivateIfPossible();
    // Escape or the back key in a level: from a page of the menu back to the pause page, from
    // the pause page out of the menu, and into it when it is closed.
    void Back();
    // A tap outside the buttons.
    void BackgroundClicked();
    void OnReload() { onReload.Invoke(); }
    // Starts the current level again (through the scene change below).
    void ReloadLevel();
    // Goes to the level with this number (1 is the first), from the level selection.
    void GoToLevel(int levelNumber);
    // Goes to the scene after the current one (the first after the last): the continue
    // prompt's default. After a detour it goes back to where the player was instead.
    void ContinueToNextScene();
    // A detour to the scene of the build list with this name (the credits): see Detour.
    void GoToScene(std::string name);
    // Goes to the scene at `buildIndex` and, when its continue prompt is tapped, back to the
    // scene the player is in now. The progress is not touched: the next Play still resumes
    // the level the player was at. For the credits and films seen again from the menu.
    void Detour(int buildIndex);
    // Ends the game; where it cannot end itself (a browser page), goes back to the title.
    void Quit();

    // Every scene change the menu asks for goes through here; `saveProgress` false leaves the
    // progress as it is. False when it could not start (a scene change under way).
    static bool ChangeScene(int buildIndex, bool saveProgress = true);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    static void Reflect(engine::TypeBuilder& t);

private:
    void SetContinue(bool value);
    void SceneTypeChanged(bool isLevel);
    void SceneChanged();
    bool Param(int hash) const;
    void SetParam(int hash, bool value);
    // Writes the trace line when the page shown changed.
    void TracePage();
    const char* PageName() const;

    engine::Ref<engine::Animator> animator;
    std::unique_ptr<Settings> _settings;
    bool _isLevel = false;
    double _continueTimeoutStart = std::numeric_limits<double>::infinity();
    bool _wait = false, _continue = false, _audio = true;
    bool _canSkip = false;
    int _returnTo = -1;
    bool _clipEnded = false;  // the scene's video played out and the prompt went on
    std::string _tracedPage = "closed";
    bool _tracing = true;
    engine::Subscription _typeChanged, _sceneChanged;
};
