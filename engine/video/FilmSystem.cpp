/*
 * Records a headless run as a film. The constructor opens the writer and hooks the audio mix; from
 * then on sound arrives through that sink and pictures at each frame's end, and shutdown finishes
 * the file. `_open` guards all three: a failure on the way clears it and reports the error, after
 * which nothing more is written.
 */
#include "engine/video/FilmSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"

namespace engine {

FilmSystem::FilmSystem(Engine& engine) : _engine(engine) {
    const EngineOptions& o = engine.options();
    RenderSystem* render = RenderSystem::Instance();
    AudioSystem* audio = AudioSystem::Instance();
    if (!render || !audio) {
        Fail("a film needs the drawing and the sound of the run");
        return;
    }
    std::string error;
    if (!_writer->Open(o.filmFile, o.screenWidth, o.screenHeight,
                       static_cast<int>(std::lround(o.fps)), audio->mixer().sampleRate(), error)) {
        Fail(error);
        return;
    }
    // Set before the sink is installed, which drops samples while this is false.
    _open = true;
    render->SetDrawEveryFrame(true);
    audio->SetMixSink([this](const float* samples, int frames) {
        std::string e;
        if (_open && !_writer->AddAudio(samples, frames, e)) Fail(e);
    });
}

FilmSystem::~FilmSystem() {
    // The sink captures `this`, so it must not outlive the object, even when OnShutdown has not
    // run.
    if (AudioSystem* audio = AudioSystem::Instance()) audio->SetMixSink({});
}

void FilmSystem::Fail(const std::string& error) {
    _open = false;
    _engine.ReportOutputError(error);
}

void FilmSystem::Abandon() {
    // Also makes OnShutdown return before Finish.
    _open = false;
    _writer = std::make_unique<FilmWriter>();  // the unfinished file goes with the old writer
}

void FilmSystem::OnFrameEnd() {
    RenderSystem* render = RenderSystem::Instance();
    if (!_open || !render) return;
    std::string error;
    const EngineOptions& o = _engine.options();
    // The writer gets a bare pointer, so the size is checked first: four bytes a pixel, 3,686,400
    // for 1280 x 720.
    if (!render->ReadFrame(_frame) || _frame.size() != static_cast<size_t>(o.screenWidth) *
                                                           static_cast<size_t>(o.screenHeight) * 4)
        return Fail("the film's frame could not be read");
    if (!_writer->AddFrame(_frame.data(), error)) return Fail(error);
    // At least 1, as a rate that rounds to 0 would make the remainder below divide by zero. At 30
    // frames a second, frame 60 prints "film 2 s".
    const auto fps = std::max(1L, std::lround(o.fps));
    if (o.filmProgress && ++_frames % fps == 0) {
        std::printf("film %ld s\n", _frames / fps);
        std::fflush(stdout);
    }
}

void FilmSystem::OnShutdown() {
    // Unhooked before Finish, so that no samples are sent to a film being closed.
    if (AudioSystem* audio = AudioSystem::Instance()) audio->SetMixSink({});
    if (!_open) return;
    _open = false;
    std::string error;
    if (!_writer->Finish(error)) _engine.ReportOutputError(error);
}

// After the sound is mixed and the frame drawn.
RONDO_ENGINE_MODULE(Film, 90, [](Engine& e) {
    if (e.options().filmFile.empty() || !e.options().headless) return;
    e.AddSystem<FilmSystem>(e);
    e.ClaimOption("--export-film");
});

}  // namespace engine
