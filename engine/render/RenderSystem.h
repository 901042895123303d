#pragma once
// Draws the frame. Windowed play opens a resizable, high-DPI aware window (1280 x 720 at
// first) and presents with vsync; F11 or Alt+Enter toggles full screen and F12 saves a
// screenshot. Headless runs, and windowed runs on a machine without a display, draw with
// SDL's software renderer into an off-screen surface, which makes every frame exactly
// repeatable; `--screenshot T:FILE` saves the first frame at or after T seconds.
//
// Order in a frame: trails and particles advance, then every enabled camera in depth order
// clears and draws the renderers it sees (sorting layer, order in layer, then farther first
// along the camera's sort axis), then the UI canvases draw (their own system), then the
// frame is presented and screenshots are written.
//
// Off screen, a frame is drawn only when something looks at it: a screenshot is due, F12 was
// pressed, or drawing every frame was asked for (pixel tests, benchmarks). Trails and
// particles advance in every frame all the same, and nothing else depends on drawing, so a
// captured frame is the same whether or not the frames before it were drawn. A window draws
// every frame unless it is minimised or hidden.
//
// A window without a GPU (SDL's software renderer, or OpenGL on a software rasteriser such as
// Mesa's llvmpipe) is drawn by our own rasteriser straight into the window's surface, and the
// surface is shown only when it differs from what is on screen. A picture that has not changed
// for half a second is drawn only every fourth frame until it changes or input arrives (the
// game itself still runs every frame): a still screen costs little.
//
// A window's frames are paced by vsync where the driver really waits for it, otherwise by a
// frame limiter at the display's refresh rate; a minimised or hidden window keeps that pace
// without drawing (the audio runs on its own clock).

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Screen.h"

namespace engine {

class Camera;

class RenderSystem final : public EngineSystem {
public:
    static constexpr int DEFAULT_WIDTH = 1280;
    static constexpr int DEFAULT_HEIGHT = 720;
    // A window is never made smaller than this, so that every screen still fits.
    static constexpr int MIN_WINDOW_WIDTH = 320, MIN_WINDOW_HEIGHT = 320;
    // More cameras than any scene needs; the rest are not drawn (one warning a run).
    static constexpr int MAX_CAMERAS_DRAWN = 32;

    // The render system of the running engine, or nullptr.
    static RenderSystem* Instance();

    explicit RenderSystem(Engine& engine);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    void OnRender() override;
    void OnFrameEnd() override;
    void OnShutdown() override;

    bool windowed() const { return _window != nullptr; }
    int width() const { return _width; }
    int height() const { return _height; }
    float pixelsPerPoint() const { return _pixelsPerPoint; }
    ScreenInsets safeInsets() const { return _safeInsets; }
    void SetSafeInsets(ScreenInsets insets) { _safeInsets = insets; }
    // Off-screen only: the size of the target (a window follows its own size).
    void SetResolution(int width, int height);
    bool fullScreen() const { return _fullScreen; }
    void SetFullScreen(bool value);

    // Off screen: draw every frame, not only the captured ones (for whoever reads pixels).
    void SetDrawEveryFrame(bool value) { _drawEveryFrame = value; }
    bool drawEveryFrame() const { return _drawEveryFrame; }
    // Whether the frame in progress is drawn; the UI system asks before it draws canvases.
    bool drawingThisFrame() const { return _drawing; }

    // The last drawn frame's pixel, off-screen only (a window gives clear). Off screen only
    // captured frames are drawn: ask for every frame with SetDrawEveryFrame first.
    Color ReadPixel(int x, int y) const;
    // Writes the present frame as an RGB PNG; false (logged) on failure.
    bool SaveScreenshot(const std::string& file);
    // Writes the frame as a PNG; "" or the error.
    std::string WriteScreenshot(const std::string& file);
    long long framesDrawn() const { return _framesDrawn; }
    // After each F12 screenshot: the file written ("" on failure) and the error ("" on success),
    // so that the game can tell the player where it went.
    Event<const std::string&, const std::string&>& screenshotSaved() { return _screenshotSaved; }

    // Null when no target could be made (logged).
    RenderContext* context() { return _context.get(); }

    // Advances trails and particles, then draws the world for every camera now (tests and
    // benchmarks call it; a frame does the two steps itself).
    void DrawWorld(double deltaTime);

    // The last drawn frame's pixels, RGBA rows top first (a film's frame).
    bool ReadFrame(std::vector<uint8_t>& rgba);

private:
    void OpenWindow();
    void OpenOffscreen(int width, int height);
    void SetWindowIcon();
    void CloseTargets();
    void SyncSize();
    void OnSdlEvent(const SDL_Event& e);
    void AdvanceRenderers(double deltaTime);
    void DrawCameras();
    bool WantsFrame() const;
    void PaceWindow(bool presented);
    bool PresentWindowFrame();
    static bool HasNoGpu(SDL_Renderer* renderer);
    // False when the machine has no GPU device at all (a virtual display, a server).
    static bool GpuDevicePresent();

    Engine& _engine;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Surface* _surface = nullptr;    // off-screen target, or a window's frame without a GPU
    bool _windowRaster = false;         // a window drawn by our rasteriser into _surface
    std::vector<uint32_t> _shownFrame;  // the pixels last presented
    bool _forcePresent = true;
    static constexpr int STILL_FRAMES = 30;
    static constexpr int STILL_DRAW_EVERY = 4;
    int _stillFrames = 0;  // frames in a row that showed the same picture
    std::unique_ptr<RenderContext> _context;
    int _width = DEFAULT_WIDTH, _height = DEFAULT_HEIGHT;
    float _pixelsPerPoint = 1;
    ScreenInsets _safeInsets;
    bool _fullScreen = false;
    bool _screenshotKey = false;
    Event<const std::string&, const std::string&> _screenshotSaved;
    long long _framesDrawn = 0;
    bool _drawEveryFrame = false;
    bool _drawing = false;

    // Window pacing: the display's frame period, whether vsync is believed to pace presents,
    // and the probe that checks it over the first presented frames.
    using PaceClock = std::chrono::steady_clock;
    PaceClock::duration _framePeriod{};
    PaceClock::time_point _nextFrame{};
    bool _vsyncPaces = false;
    int _probeFrames = 0;
    PaceClock::time_point _probeStart{};
    std::vector<ScreenshotRequest> _pendingShots;
    Subscription _events;

    struct DrawItem {
        int layer, order;
        float distance;
        uint64_t serial;
        Renderer* renderer;
    };
    std::vector<DrawItem> _drawList;
    std::vector<Camera*> _cameras;
    bool _warnedCameras = false;
    std::vector<uint8_t> _readBuffer;
};

}  // namespace engine
