#pragma once
// "Export" at the end of a solved level: the solve played in this level, as a film. While a level
// is played its presses, moves and releases are kept (SolveRecording); once the totem reaches its
// top stage the `button` shows, and a press makes the film of the solve from the level's start to
// the top stage and two bars more.
//
// Natively a child `rondo --headless --export-film` plays the recording again in a work folder
// under "films/" in the data folder and writes the WebM there (VP9 and Opus, `width` x `height`
// at `fps`; a headless game films at its own frame size and rate); the game goes on meanwhile.
// The film is then named "films/LevelN-YYYY-MM-DD.webm" (a number added when that is taken).
// In a browser with MediaRecorder the page records its canvas and sound while the level plays the
// recording again from its start (the player's touches wait meanwhile), and offers the WebM as a
// download (BrowserFilm); without MediaRecorder the control stays hidden.
//
// The `status` text shows the progress and the end: where the film went, or why there is none.
// Trace: {"kind": "film", "event": "started" | "progress" | "replay" (the page's level plays the
// recording) | "saved" | "failed", ...}.
//
//   {"type": "FilmExport", "button": {"ref": 11}, "status": {"ref": 21},
//    "localization": "ui/Localization.asset.json"}

#include <memory>
#include <string>
#include <vector>

#include "Platform/Localization.h"
#include "UI/FilmExportJob.h"
#include "UI/SolveRecording.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/input/RawInputEvent.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIText.h"

class FilmExport : public engine::Behaviour {
    RONDO_OBJECT(FilmExport, engine::Behaviour)
public:
    engine::Ref<engine::Button> button;
    engine::Ref<engine::UIText> status;
    std::shared_ptr<Platform::Localization> localization;
    int width = 1920;
    int height = 1080;
    int fps = 60;
    double statusSeconds = 8;  // how long the end's message stays

    // The share code a scene (by its content path) was opened from, so that its film opens the
    // same code.
    static void RememberCode(const std::string& scenePath, const std::string& code);

    // What the button does.
    void Export();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder& t);

private:
    void Subscribe();
    void LevelStarted();
    void OnPointer(const engine::RawInputEvent& e, double dsp);
    bool ForTheLevel(int pointerId) const;
    void ShowButton(bool shown);
    void Say(const std::string& id, const std::string& more);
    void Trace(const char* event, const std::string& field = {}, const std::string& value = {});
    double FilmSeconds() const;

    void StartChild();
    void WatchChild();
    void Finish(const std::string& error);
    void StartInPage();
    static void HoldPlayer(bool held);
    void WatchPage();

    SolveRecording _recording;
    std::vector<int> _ignored;  // pointers pressed on something else than the level
    double _levelStart = -1;    // DSP instant of the level's start, until the recording starts
    std::string _scenePath, _sceneName, _code;
    FilmExportJob _job;
    std::string _work, _film;  // the work folder, the film's name in the data folder
    double _expected = 0;      // seconds of film
    int _percent = -1;
    bool _inPage = false;
    double _replayStart = -1;  // DSP instant the level came again for a film in the page
    double _pageEnd = -1;      // DSP instant the film in the page ends
    double _pageAsked = -1;    // unscaled time the level was asked to come again
    double _shownAt = -1;      // unscaled time the end's message came
    engine::Subscription _pointer, _level, _scene, _solved;
};
