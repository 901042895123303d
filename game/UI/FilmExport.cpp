/*
 * Records the pointer events of a level and, once it is solved, has them played again for a film.
 * OnPointer fills _recording; Export then goes one of two ways: a second, headless process of the
 * game that plays the recording from a file (StartChild, WatchChild), or, in a browser page, this
 * same game reloading the level and playing it (StartInPage, WatchPage). Update polls whichever is
 * running, and Finish is the common end of both. A negative _levelStart, _replayStart, _pageEnd or
 * _shownAt means there is none, and _percent is -1 once an export has ended.
 */
#include "UI/FilmExport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

#include "Game/Balls/EmitterManager.h"
#include "Game/Progress/Totem.h"
#include "Platform/LanguageChoice.h"
#include "Platform/LocaleNative.h"
#include "SceneManagement/SceneEvents.h"
#include "SceneManagement/SceneLoader.h"
#include "UI/BrowserFilm.h"
#include "UI/LocalizeText.h"
#include "engine/core/Application.h"
#include "engine/core/DateTime.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/EventSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScreenMapping.h"
#include "engine/ui/WorldControl.h"

RONDO_REGISTER(FilmExport);

namespace fs = std::filesystem;

namespace {
// The longest wait for a word from the film maker in a headless run, which waits for it.
constexpr double HEADLESS_WAIT = 120;
// The longest wait for the level to come again for a film in the page, in seconds.
constexpr double PAGE_RELOAD_WAIT = 15;

// Play codes by scene path, held by the engine and not by a component, so that a code remembered
// before a level loads can be read in LevelStarted.
struct SharedCodes {
    std::map<std::string, std::string> byScene;
};

const Metronome* LevelMetronome() {
    const EmitterManager* emitters = EmitterManager::Instance();
    return emitters && emitters->config ? &emitters->config->metronome : nullptr;
}

double BarDuration() {
    const Metronome* metronome = LevelMetronome();
    return metronome ? metronome->BarDuration() : 2.0;
}

// Letters and digits of a scene's name, for a file name.
std::string FileStem(const std::string& name) {
    // "Level 12: Up!" gives "Level12Up"; a name with no such characters gives "Level", and 40
    // characters is the longest.
    std::string stem;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c))) stem += c;
    return stem.empty() ? "Level" : stem.substr(0, 40);
}

// The device language the film maker is told, so that its texts are the ones on show: the one
// that names the language the player sees, else the device's own.
const char* FilmLanguage() {
    const Platform::Language shown = Platform::LanguageChoice::Current();
    for (const auto& [system, language] : Platform::LocaleNative::languageMap())
        if (language == shown) return engine::SystemLanguageName(system);
    return engine::SystemLanguageName(engine::Application::systemLanguage());
}

// The local date, as 2027-01-05.
std::string Today() {
    const engine::DateTime today = engine::DateTime::Now();
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", today.Year(), today.Month(), today.Day());
    return date;
}

// A new folder beside the films, only ours; "" when none can be made.
std::string MakeWorkFolder(const fs::path& films) {
    for (int n = 1; n <= 100; ++n) {
        fs::path work = films / (".export-" + std::to_string(::getpid()) + "-" + std::to_string(n));
        std::error_code ec;
        // create_directory returns false for a folder that is already there, so a name in use is
        // passed over and the next number tried.
        if (fs::create_directory(work, ec) && !ec) return work.string();
    }
    return "";
}
}  // namespace

void FilmExport::Reflect(engine::TypeBuilder& t) {
    t.Field("button", &FilmExport::button)
        .Field("status", &FilmExport::status)
        .Field("localization", &FilmExport::localization)
        .Field("width", &FilmExport::width)
        .Field("height", &FilmExport::height)
        .Field("fps", &FilmExport::fps)
        .Field("statusSeconds", &FilmExport::statusSeconds)
        .Operation("Export", &FilmExport::Export);
}

void FilmExport::RememberCode(const std::string& scenePath, const std::string& code) {
    engine::Engine::Current().Local<SharedCodes>().byScene[scenePath] = code;
}

void FilmExport::OnEnable() {
    // Halving and doubling rounds down to an even number, 1081 to 1080; both limits are even, so
    // the clamp keeps it so.
    width = std::clamp(width / 2 * 2, 64, 8192);
    height = std::clamp(height / 2 * 2, 64, 8192);
    fps = std::clamp(fps, 1, 240);
    ShowButton(false);
    Say("", "");
    Subscribe();
}

void FilmExport::OnDisable() {
    _pointer.Unsubscribe();
    _level.Unsubscribe();
    _scene.Unsubscribe();
    _solved.Unsubscribe();
}

void FilmExport::HoldPlayer(bool held) {
    if (engine::InputSystem* input = engine::InputSystem::Current())
        input->HoldDevicePointers(held);
}

void FilmExport::OnDestroy() {
    _job.Cancel();
    // The hold on the device pointers lies with the input system, so it must be lifted here if the
    // film is cut short.
    if (_inPage) {
        BrowserFilm::Cancel();
        HoldPlayer(false);
    }
    std::error_code ec;
    if (!_work.empty()) fs::remove_all(_work, ec);
}

// Runs again from Update; the active() tests keep a subscription from being made twice, and a
// source that is not there yet is tried next time.
void FilmExport::Subscribe() {
    if (!_pointer.active())
        if (engine::InputSystem* input = engine::InputSystem::Current())
            _pointer = input->pointerApplied().Subscribe(
                [this](const engine::RawInputEvent& e, double dsp) { OnPointer(e, dsp); });
    if (!_level.active())
        if (SceneEvents* events = SceneEvents::Instance()) {
            // Outside a film this just notes the time and drops the old solve; LevelStarted begins
            // the new recording from Update. During a film the same event means the reloaded
            // level, for which the recording is still needed.
            _level = events->levelChanged.Subscribe([this](int) {
                if (_inPage) {  // the level again, for the film: the recording stays
                    _replayStart = engine::Time::dspTime();
                    return;
                }
                _levelStart = engine::Time::dspTime();
                _recording.Clear();
                _ignored.clear();
                ShowButton(false);
            });
            _scene = events->sceneChanged.Subscribe([this] {
                // A level that has just arrived has _levelStart set until Update takes it, so its
                // scene change leaves the recording alone.
                if (_levelStart < 0 && !_inPage) {  // not a level
                    _recording.Clear();
                    ShowButton(false);
                }
            });
        }
    if (!_solved.active())
        if (Totem* totem = Totem::Instance())
            _solved = totem->solved.Subscribe([this](double clock) {
                _recording.Solved(clock);
                ShowButton(_recording.solved() && !_inPage);
            });
}

// The level's recording starts in the frame after it arrived, once its rhythm is awake.
void FilmExport::LevelStarted() {
    const engine::Scene scene = engine::SceneManager::GetActiveScene();
    _scenePath = scene.path();
    _sceneName = scene.name();
    auto& codes = engine::Engine::Current().Local<SharedCodes>().byScene;
    auto code = codes.find(_scenePath);
    _code = code != codes.end() ? code->second : "";
    const Metronome* metronome = LevelMetronome();
    _recording.Start(_levelStart, metronome ? metronome->BarDuration() : 2.0,
                     metronome ? metronome->Origin() : 0.0);
    // Marks the arrival as dealt with; otherwise Update would start the recording afresh in the
    // next frame.
    _levelStart = -1;
}

bool FilmExport::ForTheLevel(int pointerId) const {
    return std::find(_ignored.begin(), _ignored.end(), pointerId) == _ignored.end();
}

void FilmExport::OnPointer(const engine::RawInputEvent& e, double dsp) {
    using K = engine::RawInputEvent::Kind;
    if (_inPage || !_recording.recording()) return;  // a film in the making plays the recording
    if (e.kind == K::PointerDown) {
        std::erase(_ignored, e.pointerId);
        // A press on a control (the pause, the next level, this one) or outside the level is not
        // part of the solve.
        engine::InputSystem* input = engine::InputSystem::Current();
        const engine::PointerEventData* data =
            input ? input->eventSystem().GetPointer(e.pointerId) : nullptr;
        const engine::GameObject* hit =
            engine::EventSystem::HandlerObject(data ? data->pointerCurrentRaycast.get() : nullptr);
        if (hit &&
            (hit->scene() != engine::SceneManager::GetActiveScene() ||
             hit->GetComponent<engine::WorldControl>() || hit->GetComponent<engine::Button>())) {
            _ignored.push_back(e.pointerId);
            return;
        }
    } else if (!ForTheLevel(e.pointerId)) {
        // An ignored pointer's moves and its release are left out too, and the release ends the
        // ignoring.
        if (e.kind == K::PointerUp) std::erase(_ignored, e.pointerId);
        return;
    } else if (e.kind == K::PointerMove && !engine::Input::GetMouseButton(0) && e.pointerId < 0) {
        return;  // the mouse passing over: nothing pressed
    }
    const engine::Vector3 world = engine::ScreenMapping::Main().ScreenToWorldPoint(e.screen);
    const auto kind = e.kind == K::PointerDown ? SolveRecording::Kind::Down
                      : e.kind == K::PointerUp ? SolveRecording::Kind::Up
                                               : SolveRecording::Kind::Move;
    _recording.Add(kind, e.pointerId, {world.x, world.y}, dsp, e.screen);
}

void FilmExport::ShowButton(bool shown) {
    if (shown && BrowserFilm::InPage() && !BrowserFilm::Supported()) shown = false;
    if (engine::Button* b = button.get()) b->gameObject().SetActive(shown);
}

void FilmExport::Say(const std::string& id, const std::string& more) {
    engine::UIText* text = status.get();
    if (!text) return;
    text->gameObject().SetActive(!id.empty());
    if (id.empty()) return;
    if (auto* localize = text->gameObject().GetComponent<LocalizeText>()) {
        localize->SetText(id);
        text->text = localize->Text() + more;
    } else {
        text->text = (localization ? localization->Localize(id) : id) + more;
    }
}

void FilmExport::Trace(const char* event, const std::string& field, const std::string& value) {
    if (!engine::Trace::enabled()) return;
    engine::TraceRecord r{{"kind", "film"}, {"event", event}};
    if (!field.empty()) r[field] = value;
    if (_percent >= 0) r["percent"] = _percent;
    engine::Trace::Write(r);
}

double FilmExport::FilmSeconds() const {
    // The film runs two bars past the solve: solved at 30 with bars of 2 seconds, it lasts 34.
    return _recording.solvedTime() + 2 * BarDuration();
}

void FilmExport::Export() {
    if (!_recording.solved() || _job.state() == FilmExportJob::State::Running || _inPage) return;
    _expected = FilmSeconds();
    _percent = 0;
    // Stops the countdown of an earlier message, which would otherwise blank the progress text.
    _shownAt = -1;
    ShowButton(false);
    if (BrowserFilm::InPage())
        StartInPage();
    else
        StartChild();
}

void FilmExport::StartChild() {
    const fs::path films = fs::path(engine::Application::persistentDataPath()) / "films";
    std::error_code ec;
    fs::create_directories(films, ec);
    // A link in its place could lead anywhere: films are written only into a folder of our own.
    const bool folder = !ec && fs::symlink_status(films, ec).type() == fs::file_type::directory;
    _work = folder ? MakeWorkFolder(films) : "";
    if (_work.empty()) return Finish("the folder '" + films.string() + "' cannot be written");
    const fs::path work(_work);
    {
        // The block closes the file before the child that reads it is started.
        std::ofstream script(work / "solve.input.json", std::ios::binary);
        script << _recording.Script();
        if (!script) return Finish("the solve could not be written");
    }
    const engine::EngineOptions& o = engine::Engine::Current().options();
    const bool headless = engine::Application::isHeadless();
    // A headless run films at the engine's own window size and rate, the size rounded down to even
    // as OnEnable does for the fields.
    const int w = headless ? o.screenWidth / 2 * 2 : width,
              h = headless ? o.screenHeight / 2 * 2 : height;
    const double rate = headless ? o.fps : fps;
    char size[32], frames[32];
    std::snprintf(size, sizeof size, "%dx%d", w, h);
    std::snprintf(frames, sizeof frames, "%g", rate);
    // On Linux this link names the running program, so the child is the same one; a failed read
    // leaves args[0] empty, which is caught below before anything starts.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    std::vector<std::string> args = {ec ? std::string() : exe.string(), "--headless",
                                     "--export-film", _sceneName};
    if (!_code.empty()) args.insert(args.end(), {"--play-code", _code});
    // The child's data folder lies in the work folder, apart from the player's, and goes with it
    // in Finish.
    args.insert(args.end(), {"--input", (work / "solve.input.json").string(), "--out",
                             (work / "film.webm").string(), "--data-dir", (work / "data").string(),
                             "--content", o.contentDir, "--window-size", size, "--fps", frames,
                             "--language", FilmLanguage(), "--progress"});
    std::string error;
    if (args[0].empty() || !_job.Start(args, (work / "errors.txt").string(), error))
        return Finish(error.empty() ? "the game's program cannot be found" : error);
    Say("Film.Exporting", " 0%");
    Trace("started", "level", _sceneName);
}

void FilmExport::WatchChild() {
    // A headless game has no one to keep responsive: it waits for each word of the film maker.
    const bool headless = engine::Application::isHeadless();
    // Kept to tell whether Poll brought news: in a headless run, a child still running with the
    // same film time after the wait is given up.
    const double before = _job.filmSeconds();
    const FilmExportJob::State state = _job.Poll(headless ? HEADLESS_WAIT : 0);
    if (state == FilmExportJob::State::Running) {
        if (headless && _job.filmSeconds() == before) {
            _job.Cancel();
            return Finish("the film maker said nothing for two minutes");
        }
        // 17 of 34 seconds gives 50; the limit of 99 leaves 100 for Finish, once the film has its
        // name.
        const int percent =
            _expected > 0
                ? static_cast<int>(std::clamp(_job.filmSeconds() / _expected * 100, 0.0, 99.0))
                : 0;
        if (percent != _percent) {
            _percent = percent;
            Say("Film.Exporting", " " + std::to_string(percent) + "%");
            Trace("progress");
        }
        return;
    }
    if (state == FilmExportJob::State::Failed) return Finish(_job.error());
    // Done: the film takes its name, never over another file.
    const fs::path films = fs::path(_work).parent_path();
    const std::string stem = FileStem(_sceneName) + "-" + Today();
    const std::string from = (fs::path(_work) / "film.webm").string();
    // link fails with EEXIST when the name is taken, so check and naming are one step and nothing
    // is overwritten: "Level12-2027-01-05" is tried first, then the same with "-2", up to "-1000".
    // Another error ends the search. The work folder lies inside `films`, which keeps both names
    // on one file system as a hard link needs, and the film stays when Finish removes the first
    // name.
    for (int n = 1; n <= 1000; ++n) {
        const fs::path name = films / (stem + (n > 1 ? "-" + std::to_string(n) : ""));
        const fs::path to = name.string() + ".webm";
        if (::link(from.c_str(), to.c_str()) == 0) {
            // The solve goes beside it, for `rondo --export-film` to make it again.
            const fs::path solve = fs::path(_work) / "solve.input.json";
            ::link(solve.c_str(), (name.string() + ".input.json").c_str());
            _film = to.string();
            return Finish("");
        }
        if (errno != EEXIST) break;
    }
    Finish("the film could not be named in '" + films.string() + "'");
}

// An empty `error` means success, for which _film must already be set. The work folder is removed
// here, so the film must have been linked out of it before.
void FilmExport::Finish(const std::string& error) {
    std::error_code ec;
    if (!_work.empty()) fs::remove_all(_work, ec);
    _work.clear();
    _shownAt = engine::Time::unscaledTime();
    if (error.empty()) {
        _percent = 100;
        Say("Film.Saved", " " + _film);
        engine::Debug::Log("Film saved to " + _film);
        Trace("saved", "file", _film);
    } else {
        Say("Film.Failed", " " + error);
        engine::Debug::LogWarning("Film not saved: " + error);
        Trace("failed", "error", error);
    }
    _percent = -1;
    ShowButton(_recording.solved());
}

void FilmExport::Update() {
    Subscribe();  // the totem and the scene events may wake after this
    if (_levelStart >= 0 && !_inPage) LevelStarted();
    if (_job.state() == FilmExportJob::State::Running) WatchChild();
    if (_inPage) WatchPage();
    // Unscaled time lets the message go even while the game's time is stopped.
    if (_shownAt >= 0 && engine::Time::unscaledTime() - _shownAt > statusSeconds) {
        _shownAt = -1;
        Say("", "");
    }
}

void FilmExport::StartInPage() {
    SceneLoader* loader = SceneLoader::Instance();
    std::string error =
        loader && !loader->IsLoading() ? "" : "the level cannot be played again now";
    // A missing or busy loader stops here before BrowserFilm is started, so `loader` is not null
    // below.
    if (!error.empty() || !BrowserFilm::Start(error)) return Finish(error);
    // Set before the reload, so that levelChanged takes it as the replay and keeps the recording
    // instead of clearing it.
    _inPage = true;
    _replayStart = _pageEnd = -1;
    HoldPlayer(true);  // the film plays the recording alone
    loader->ReloadCurrent();
    _pageAsked = engine::Time::unscaledTime();
    _film = FileStem(_sceneName) + "-" + Today() + ".webm";
    Say("Film.Exporting", " 0%");
    Trace("started", "level", _sceneName);
}

void FilmExport::WatchPage() {
    // The level came again: it plays the recording from its start, its times from the first bar
    // after its arrival.
    if (_replayStart >= 0) {
        const Metronome* metronome = LevelMetronome();
        const double bar = metronome ? metronome->BarDuration() : 2.0;
        const double origin = metronome ? metronome->Origin() : 0.0;
        // The first bar line at or after the arrival: with origin 1, bars of 2 and an arrival at
        // 6.2, 5.2 / 2 = 2.6 goes up to 3, giving 7. The 1e-9 keeps an arrival on a bar line from
        // slipping to the next bar through rounding.
        const double first = origin + std::ceil((_replayStart - origin) / bar - 1e-9) * bar;
        // The script is timed by the unscaled clock and the bars by the dsp clock: at unscaled
        // 12.5 and dsp 10, 2.5 is added. _pageEnd stays in dsp time.
        const double toUnscaled = engine::Time::unscaledTime() - engine::Time::dspTime();
        if (engine::InputSystem* input = engine::InputSystem::Current())
            input->LoadScriptText(_recording.Script(first + toUnscaled, true),
                                  "the recorded solve");
        _pageEnd = first + _expected;
        _replayStart = -1;
        if (engine::Trace::enabled())
            engine::Trace::Write({{"kind", "film"},
                                  {"event", "replay"},
                                  {"events", static_cast<int64_t>(_recording.eventCount())},
                                  {"from", first + toUnscaled},
                                  {"end", _pageEnd}});
    }
    if (BrowserFilm::Finishing()) {
        std::string error;
        if (!BrowserFilm::Done(error)) return;
        _inPage = false;
        HoldPlayer(false);
        return Finish(error);
    }
    // No end yet means the level has not come again; after 15 seconds the film is dropped and the
    // pointers given back.
    if (_pageEnd < 0) {
        if (engine::Time::unscaledTime() - _pageAsked < PAGE_RELOAD_WAIT) return;
        BrowserFilm::Cancel();
        _inPage = false;
        HoldPlayer(false);
        return Finish("the level did not start again");
    }
    const double now = engine::Time::dspTime();
    // With an end at 41 and 34 seconds expected the film starts at 7, so at 24 it is 17 / 34, 50
    // percent; before the first bar it is held at 0.
    const int percent =
        static_cast<int>(std::clamp((now - (_pageEnd - _expected)) / _expected * 100, 0.0, 99.0));
    if (percent != _percent) {
        _percent = percent;
        Say("Film.Exporting", " " + std::to_string(percent) + "%");
        Trace("progress");
    }
    // _inPage stays set: the outcome is read by the Finishing branch in a later Update, which then
    // calls Finish.
    if (now >= _pageEnd) BrowserFilm::Stop(_film);
}
