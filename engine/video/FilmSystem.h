#pragma once
// Headless with a film file: every frame is drawn and written with the mix into a WebM film.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/video/FilmWriter.h"

namespace engine {

class Engine;

class FilmSystem final : public EngineSystem {
public:
    explicit FilmSystem(Engine& engine);
    ~FilmSystem() override;

    // Drops the film: nothing is written.
    void Abandon();

    void OnFrameEnd() override;
    void OnShutdown() override;

private:
    void Fail(const std::string& error);

    Engine& _engine;
    std::unique_ptr<FilmWriter> _writer = std::make_unique<FilmWriter>();
    std::vector<uint8_t> _frame;
    long _frames = 0;
    bool _open = false;
};

}  // namespace engine
