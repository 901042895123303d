/*
 * Owns the drawing target, a window or an off-screen surface, and takes each frame from camera
 * drawing to the screen or a PNG. OnRender advances the renderers, decides through WantsFrame
 * whether to draw, and stores the answer in _drawing; OnFrameEnd reads it, so it must run
 * afterwards, when it writes due screenshots, presents and paces. SyncSize follows the window's
 * size and may replace the surface, renderer and context while doing so. Window events feed
 * _stillFrames and _forcePresent, which WantsFrame and PresentWindowFrame use to skip work on a
 * picture that has not changed.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>
#include <filesystem>
#include <thread>

#include <stb_image.h>
#include <stb_image_write.h>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/InputFile.h"
#include "engine/core/Log.h"
#include "engine/core/OutputFile.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/EventPump.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
using Installed = CurrentSystem<RenderSystem>;

// Tests x and y only and ignores depth. Touching edges count as overlap: with a view from x 0 to
// 10, bounds that begin exactly at x 10 are still drawn.
bool Overlaps(const Bounds& b, const Rect& r) {
    Vector3 lo = b.min(), hi = b.max();
    return hi.x >= r.x && lo.x <= r.xMax() && hi.y >= r.y && lo.y <= r.yMax();
}
}  // namespace

RenderSystem* RenderSystem::Instance() {
    return Installed::Get();
}

// The Screen functions forward to the installed render system. Without one the getters give fixed
// answers (1280 x 720, one pixel per point, default insets, not full screen) and the setters do
// nothing.
int Screen::width() {
    RenderSystem* r = Installed::Get();
    return r ? r->width() : RenderSystem::DEFAULT_WIDTH;
}
int Screen::height() {
    RenderSystem* r = Installed::Get();
    return r ? r->height() : RenderSystem::DEFAULT_HEIGHT;
}
float Screen::pixelsPerPoint() {
    RenderSystem* r = Installed::Get();
    return r ? r->pixelsPerPoint() : 1.0f;
}
ScreenInsets Screen::safeInsets() {
    RenderSystem* r = Installed::Get();
    return r ? r->safeInsets() : ScreenInsets{};
}
void Screen::SetSafeInsets(ScreenInsets insets) {
    if (RenderSystem* r = Installed::Get()) r->SetSafeInsets(insets);
}
bool Screen::fullScreen() {
    RenderSystem* r = Installed::Get();
    return r && r->fullScreen();
}
void Screen::SetFullScreen(bool value) {
    if (RenderSystem* r = Installed::Get()) r->SetFullScreen(value);
}

// Tries the window first and falls back to an off-screen target, so a run that asked for a window
// can end up without one. Callers learn the outcome from windowed(), not from the options.
RenderSystem::RenderSystem(Engine& engine)
    : _engine(engine), _pendingShots(engine.options().screenshots) {
    // Installed before any target exists, so Instance() and Screen can reach this object while it
    // is still being built; the size is the default one until the next lines set it.
    Installed::Set(this);
    _drawList.reserve(1024);
    _cameras.reserve(8);
    _width = std::clamp(engine.options().screenWidth, 1, 8192);
    _height = std::clamp(engine.options().screenHeight, 1, 8192);
    if (!engine.options().headless) OpenWindow();
    // A null _renderer covers both a headless run, which never tried a window, and an OpenWindow
    // that gave up.
    if (!_renderer) OpenOffscreen(_width, _height);
}

// OnShutdown may have closed the targets already. CloseTargets nulls each pointer it releases, so
// the second call finds nothing left to do.
RenderSystem::~RenderSystem() {
    CloseTargets();
    Installed::Clear(this);
}

void RenderSystem::OnShutdown() {
    // The handler acts on this object and its window, so events are cut off before the window goes
    // away.
    _events.Unsubscribe();
    CloseTargets();
}

// Returns to the state with no target at all; OpenOffscreen also starts with it. The context goes
// first because it was built on the renderer and the surface.
void RenderSystem::CloseTargets() {
    _context.reset();
    if (_surface && !_windowRaster) SDL_FreeSurface(_surface);  // a window's own is the window's
    _surface = nullptr;
    _windowRaster = false;
    if (_renderer) SDL_DestroyRenderer(_renderer);
    _renderer = nullptr;
    if (_surface) SDL_FreeSurface(_surface);
    _surface = nullptr;
    // A kept window stands for one successful SDL_InitSubSystem in OpenWindow, which is given back
    // here. The paths in OpenWindow that end without a window give theirs back themselves, so the
    // video subsystem's count stays balanced.
    if (_window) {
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    _window = nullptr;
}

// Tries the ways to draw into a window from the least costly check to the last resort: our
// rasteriser if no GPU device is found, else an SDL renderer, else our rasteriser after all if
// that renderer turns out to draw in software. On an early return _renderer is null, which sends
// the constructor off screen.
void RenderSystem::OpenWindow() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Debug::EngineLog(LogType::Warning, std::string("No display available (") + SDL_GetError() +
                                               "): drawing off screen, no window is shown");
        return;
    }
    // Without a display SDL falls back to drivers that show no window; drawing off screen
    // ourselves is then cheaper, repeatable, and keeps the main loop's pacing.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        Debug::EngineLog(LogType::Warning, std::string("No display available (video driver '") +
                                               driver +
                                               "'): drawing off screen, no window is shown");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    _window = SDL_CreateWindow(
        "Rondo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(_width, MIN_WINDOW_WIDTH),
        std::max(_height, MIN_WINDOW_HEIGHT), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (_window) {
        SDL_SetWindowMinimumSize(_window, MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT);
        SetWindowIcon();
    }
    if (_window && !GpuDevicePresent()) {
        // No GPU to draw with: our rasteriser draws into the window's surface at once, and no
        // GL driver is loaded only to find that it draws in software.
        _windowRaster = true;
        // With _windowRaster set, SyncSize makes the surface, renderer and context in one go. A
        // context that is still null afterwards means this route failed, and the SDL renderer
        // below gets its turn.
        SyncSize();
        if (!_context) _windowRaster = false;
    }
    if (_window && !_windowRaster)
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!_renderer) {
        Debug::EngineLog(LogType::Warning, std::string("Could not open a window (") +
                                               SDL_GetError() +
                                               "): drawing off screen, no window is shown");
        if (_window) SDL_DestroyWindow(_window);
        _window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    SDL_RendererInfo info{};
    // Asking for vsync does not guarantee it. Without the flag in the renderer's info, the limiter
    // in PaceWindow sets the pace from the first frame on.
    _vsyncPaces =
        SDL_GetRendererInfo(_renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    if (!_windowRaster && HasNoGpu(_renderer)) {
        // Our rasteriser draws straight into the window's own surface instead.
        SDL_DestroyRenderer(_renderer);
        _renderer = nullptr;
        _windowRaster = true;
        _vsyncPaces = false;
        SyncSize();
        if (!_context) {  // no window surface: SDL draws after all
            _windowRaster = false;
            _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_PRESENTVSYNC);
        }
    }
    // Only the plain SDL renderer still lacks a context here; the raster route got its own from
    // SyncSize. The second SyncSize call hands the new context its target size.
    if (!_context && _renderer) {
        _context = std::make_unique<RenderContext>(_renderer);
        SyncSize();
    }
    if (!_context) {
        Debug::EngineLog(LogType::Warning, std::string("Could not draw into the window (") +
                                               SDL_GetError() + "): nothing is shown");
    }
    // A display that reports no rate, or one outside 20 to 1000 Hz, counts as 60 Hz. At 144 Hz the
    // period is about 6.9 ms, at 60 Hz about 16.7 ms.
    SDL_DisplayMode mode{};
    int refresh = SDL_GetWindowDisplayMode(_window, &mode) == 0 ? mode.refresh_rate : 0;
    if (refresh < 20 || refresh > 1000) refresh = 60;
    _framePeriod = std::chrono::duration_cast<PaceClock::duration>(
        std::chrono::duration<double>(1.0 / refresh));
    if (EventPump* pump = EventPump::Instance())
        _events = pump->sdlEvent.Subscribe([this](const SDL_Event& e) { OnSdlEvent(e); });
}

// The project's "render.windowIcon" (a PNG in the content folder), when it names one that loads.
void RenderSystem::SetWindowIcon() {
    const nlohmann::json& raw = _engine.settings().raw();
    // The type of each level is checked before it is read, because the JSON library throws when a
    // value is fetched as the wrong type.
    if (!raw.contains("render") || !raw["render"].is_object()) return;
    const nlohmann::json& render = raw["render"];
    if (!render.contains("windowIcon") || !render["windowIcon"].is_string()) return;
    const std::string path = render["windowIcon"].get<std::string>();
    std::string full, error;
    if (!_engine.assets().Resolve(path, full, error)) {
        Debug::EngineLog(LogType::Warning, "project.json, field 'render.windowIcon': " + error);
        return;
    }
    int w = 0, h = 0, channels = 0;
    std::string bytes;
    stbi_uc* pixels = nullptr;
    // A regular file of bounded size, its picture size read before anything is decoded.
    if (ReadInputFile(full, bytes, error, size_t{4} << 20)) {
        const auto* encoded = reinterpret_cast<const stbi_uc*>(bytes.data());
        // The 4 MiB limit on the read keeps the size well within an int.
        const int size = static_cast<int>(bytes.size());
        if (stbi_info_from_memory(encoded, size, &w, &h, &channels) && w <= 1024 && h <= 1024)
            pixels = stbi_load_from_memory(encoded, size, &w, &h, &channels, 4);
    }
    if (!pixels || w > 1024 || h > 1024) {
        Debug::EngineLog(LogType::Warning, "project.json, field 'render.windowIcon': '" + path +
                                               "' is not a PNG of at most 1024 x 1024 pixels");
        stbi_image_free(pixels);
        return;
    }
    // The surface borrows the pixels instead of copying them, so they must outlive it. SDL keeps
    // its own copy of the icon, which is why both can be freed right after it is set.
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon) SDL_SetWindowIcon(_window, icon);
    SDL_FreeSurface(icon);
    stbi_image_free(pixels);
}

// Drops whatever target there was, a window included, and builds a new one with each side clamped
// to 1 to 8192. On failure _context stays null, and OnRender then draws nothing.
void RenderSystem::OpenOffscreen(int width, int height) {
    CloseTargets();
    _width = std::clamp(width, 1, 8192);
    _height = std::clamp(height, 1, 8192);
    _surface =
        SDL_CreateRGBSurfaceWithFormat(0, _width, _height, 32, RenderContext::TEXTURE_FORMAT);
    if (_surface) _renderer = SDL_CreateSoftwareRenderer(_surface);
    if (!_renderer) {
        Debug::EngineLog(LogType::Error,
                         std::string("Could not create the off-screen target: ") + SDL_GetError());
        return;
    }
    _context = std::make_unique<RenderContext>(_renderer, _surface);
    _context->SetTargetSize(_width, _height);
}

void RenderSystem::SetResolution(int width, int height) {
    if (_window) return;
    // The _renderer test lets a call with an unchanged size try again after an earlier failure. A
    // real change builds a new context, so a pointer taken from context() before the call must not
    // be used after it.
    if (width == _width && height == _height && _renderer) return;
    OpenOffscreen(width, height);
}

// The wish is remembered even without a window, so fullScreen() reports it off screen too. The new
// pixel size is not read here but by SyncSize when the cameras are next drawn.
void RenderSystem::SetFullScreen(bool value) {
    _fullScreen = value;
    if (_window) SDL_SetWindowFullscreen(_window, value ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// Brings _width, _height and the context's target in line with the window. It runs before each
// drawing, so with an unchanged size the raster branch must return early, or the surface and
// context would be rebuilt every frame.
void RenderSystem::SyncSize() {
    if (!_window) return;
    if (_windowRaster) {
        int w = 0, h = 0;
        SDL_GetWindowSize(_window, &w, &h);
        if (_surface && w == _width && h == _height) return;
        // The window's surface is new after a resize; the context starts over on it.
        _context.reset();
        if (_renderer) SDL_DestroyRenderer(_renderer);
        _renderer = nullptr;
        // The window's own pixels (X11 shared memory), not a texture through a GL renderer.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        _surface = SDL_GetWindowSurface(_window);
        if (!_surface) return;
        _width = _surface->w;
        _height = _surface->h;
        _renderer = SDL_CreateSoftwareRenderer(_surface);  // makes the texture handles
        // The blank copy could happen to equal an all-zero first picture, which would then count
        // as already shown. _forcePresent makes sure that the first frame on the new surface is
        // presented whatever it holds.
        _shownFrame.assign(static_cast<size_t>(_width) * static_cast<size_t>(_height), 0);
        _forcePresent = true;
        if (_renderer) _context = std::make_unique<RenderContext>(_renderer, _surface);
        if (_context) _context->SetTargetSize(_width, _height);
        return;
    }
    if (!_renderer) return;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(_renderer, &w, &h) == 0 && w > 0 && h > 0) {
        _width = w;
        _height = h;
    }
    // High-density displays (and the browser's canvas, sized in CSS pixels times the device's
    // pixel ratio) draw more pixels than the window has points.
    int points = 0;
    // A window 1280 points wide with 2560 pixels of output gives 2.0. The ratio never falls below
    // 1, and a width of zero points gives 1 instead of a division by zero.
    SDL_GetWindowSize(_window, &points, nullptr);
    _pixelsPerPoint =
        points > 0 ? std::max(1.0f, static_cast<float>(_width) / static_cast<float>(points)) : 1.0f;
    if (_context) _context->SetTargetSize(_width, _height);
}

// A cheap guess made before any renderer exists. A wrong true costs little, since HasNoGpu asks
// the renderer itself later; on other platforms the answer is always true and that later check
// decides alone.
bool RenderSystem::GpuDevicePresent() {
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    // Every Linux GPU driver has a device node: the kernel's DRM devices or NVIDIA's own.
    std::error_code error;
    for (const char* folder : {"/dev/dri", "/dev"}) {
        const bool dri = std::strcmp(folder, "/dev/dri") == 0;
        // The error_code overloads report a missing or unreadable folder without throwing. The
        // loop is then skipped or left, and the next folder is tried.
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            const std::string name = it->path().filename().string();
            if (dri ? name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0
                    : name.rfind("nvidia", 0) == 0)
                return true;
        }
        error.clear();
    }
    return false;
#else
    return true;
#endif
}

// Answers true only on positive evidence. If the renderer, its name or the GL string cannot be
// had, a GPU is assumed and SDL goes on drawing.
bool RenderSystem::HasNoGpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    if (std::strcmp(info.name, "software") == 0) return true;
    // Six characters are compared so that the OpenGL ES renderers, whose names begin the same way,
    // are asked as well. Other backends count as having a GPU.
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    // The renderer's GL context is current: ask GL who draws.
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    if (!name) return false;
    const std::string who(reinterpret_cast<const char*>(name));
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (who.find(soft) != std::string::npos) return true;
    return false;
}

// Returns whether a picture really went to the screen. PaceWindow depends on that, because only a
// real present can have waited for vsync.
bool RenderSystem::PresentWindowFrame() {
    if (!_windowRaster) {
        SDL_RenderPresent(_renderer);
        return true;
    }
    if (!_surface) return false;
    // The same picture as on screen: nothing to upload or present.
    const size_t rowBytes = static_cast<size_t>(_width) * 4;
    bool same = true;
    // Rows are compared one by one because the surface's pitch may be larger than the row's
    // pixels, while _shownFrame is packed without gaps. The loop ends at the first row that
    // differs.
    for (int y = 0; y < _height && same; ++y)
        same = std::memcmp(&_shownFrame[static_cast<size_t>(y) * static_cast<size_t>(_width)],
                           static_cast<const uint8_t*>(_surface->pixels) +
                               static_cast<ptrdiff_t>(y) * _surface->pitch,
                           rowBytes) == 0;
    if (same && !_forcePresent) {
        // Only frames that were drawn and found equal are counted. Skipped frames leave the count
        // alone, so a still window stays in its slow rhythm until an input or window event, or a
        // present, resets it.
        ++_stillFrames;
        return false;
    }
    _forcePresent = false;
    _stillFrames = 0;
    for (int y = 0; y < _height; ++y)
        std::memcpy(&_shownFrame[static_cast<size_t>(y) * static_cast<size_t>(_width)],
                    static_cast<const uint8_t*>(_surface->pixels) +
                        static_cast<ptrdiff_t>(y) * _surface->pitch,
                    rowBytes);
    SDL_UpdateWindowSurface(_window);
    return true;
}

void RenderSystem::OnSdlEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
        case SDL_WINDOWEVENT:
            _stillFrames = 0;
            break;  // something may change: look every frame
        default:
            break;
    }
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
         e.window.event == SDL_WINDOWEVENT_RESTORED ||
         e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
        _forcePresent = true;  // the screen lost or may have lost what was shown
    // Repeats of a held key are ignored; otherwise holding F11 would flip full screen back and
    // forth.
    if (e.type != SDL_KEYDOWN || e.key.repeat) return;
    SDL_Keycode k = e.key.keysym.sym;
    bool altEnter = (k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT);
    if (k == SDLK_F11 || altEnter) SetFullScreen(!_fullScreen);
}

void RenderSystem::OnRender() {
    // The request is latched before WantsFrame reads it, so off screen the key itself causes a
    // drawn frame. The flag stays set until OnFrameEnd has a drawn frame to save.
    if (Input::GetKeyDown(KeyCode::F12)) _screenshotKey = true;  // a window's key or a script's
    AdvanceRenderers(Time::deltaTime());
    _drawing = _context && WantsFrame();
    if (_drawing) DrawCameras();
}

bool RenderSystem::WantsFrame() const {
    if (_window) {
        if (SDL_GetWindowFlags(_window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) return false;
        // A picture that has stayed the same for half a second is looked at again only every
        // fourth frame, until it changes or input arrives.
        return !_windowRaster || _stillFrames < STILL_FRAMES || _forcePresent ||
               Time::frameCount() % STILL_DRAW_EVERY == 0;
    }
    // The 1e-9 tolerance must match the one in OnFrameEnd. If the two differed, a shot could cause
    // a drawing without being written, or be due on a frame that was not drawn.
    if (_drawEveryFrame || _screenshotKey) return true;
    const double now = Time::unscaledTime();
    for (const auto& shot : _pendingShots)
        if (shot.time <= now + 1e-9) return true;
    return false;
}

void RenderSystem::DrawWorld(double deltaTime) {
    AdvanceRenderers(deltaTime);
    DrawCameras();
}

void RenderSystem::AdvanceRenderers(double deltaTime) {
    const auto& renderers = Renderer::enabledRenderers();
    // An index with a fresh size() on each pass keeps the loop valid if Advance makes the list
    // grow.
    for (size_t i = 0; i < renderers.size(); ++i)
        if (renderers[i]->isActiveAndEnabled()) renderers[i]->Advance(deltaTime);
}

void RenderSystem::DrawCameras() {
    if (!_context) return;
    SyncSize();
    const auto& renderers = Renderer::enabledRenderers();
    _cameras.assign(Camera::allCameras().begin(), Camera::allCameras().end());
    // Insertion sort keeps enable order among equal depths and never allocates.
    for (size_t i = 1; i < _cameras.size(); ++i)
        for (size_t j = i; j > 0 && _cameras[j]->depth < _cameras[j - 1]->depth; --j)
            std::swap(_cameras[j], _cameras[j - 1]);
    // Black first, unless the first camera clears the whole target anyway.
    auto first = std::find_if(_cameras.begin(), _cameras.end(),
                              [](Camera* c) { return c->isActiveAndEnabled(); });
    if (first == _cameras.end() || (*first)->clearFlags != CameraClearFlags::SolidColor)
        _context->Clear({0, 0, 0, 255});
    int drawn = 0;
    for (Camera* cam : _cameras) {
        if (!cam->isActiveAndEnabled()) continue;
        // Each camera draws the whole scene: a scene of thousands would freeze every frame.
        if (++drawn > MAX_CAMERAS_DRAWN) {
            if (!_warnedCameras)
                Debug::EngineLog(LogType::Warning, std::to_string(_cameras.size()) +
                                                       " cameras are enabled; only the first " +
                                                       std::to_string(MAX_CAMERAS_DRAWN) +
                                                       " by depth are drawn");
            _warnedCameras = true;
            break;
        }
        // A camera with other clear flags draws over what the cameras before it left. The
        // background is made opaque whatever alpha was set.
        if (cam->clearFlags == CameraClearFlags::SolidColor) {
            _context->Clear(RenderContext::ToSdl(cam->backgroundColor.WithAlpha(1)));
        }
        _context->BeginCamera(*cam);
        const Rect view = _context->viewRect();
        _drawList.clear();
        for (Renderer* r : renderers) {
            if (!r->isActiveAndEnabled()) continue;
            Bounds b = r->bounds();
            if (!Overlaps(b, view)) continue;
            _drawList.push_back({r->sortingLayerValue(), r->sortingOrder(),
                                 cam->SortDistance(b.center), r->serial(), r});
        }
        // Distance sorts downwards, so of two items alike in layer and order, the one at 9 is
        // painted before the one at 5, which then covers it. The serial settles the remaining
        // ties, because std::sort promises no order for equal items and overlapping sprites could
        // otherwise change places between frames.
        std::sort(_drawList.begin(), _drawList.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
            if (a.distance != b.distance) return a.distance > b.distance;
            return a.serial < b.serial;
        });
        for (auto& item : _drawList) item.renderer->Render(*_context);
    }
    ++_framesDrawn;
}

void RenderSystem::OnFrameEnd() {
    // Without a drawn frame there is nothing to save or present. Shots and the F12 request stay
    // pending, but a window still waits out its period so that the main loop does not spin.
    if (!_context || !_drawing) {
        if (_window) PaceWindow(false);
        return;
    }
    const double now = Time::unscaledTime();
    for (size_t i = 0; i < _pendingShots.size();) {
        if (_pendingShots[i].time <= now + 1e-9) {
            // Asked for on the command line: a failure is the run's failure.
            if (std::string error = WriteScreenshot(_pendingShots[i].file); !error.empty())
                _engine.ReportOutputError(error);
            // The next shot moves into slot i, so i is not advanced. A failed shot is removed too
            // and is not tried again.
            _pendingShots.erase(_pendingShots.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    if (_screenshotKey) {
        _screenshotKey = false;
        std::string dir = Application::persistentDataPath() + "/screenshots";
        std::string file = dir + "/rondo-" + std::to_string(Time::frameCount()) + ".png";
        std::error_code ec;
        // The result is ignored because a folder that cannot be made shows up as a write error
        // just below.
        std::filesystem::create_directories(dir, ec);
        std::string error = WriteScreenshot(file);
        if (error.empty()) {
            Debug::EngineLog(LogType::Log, "Screenshot saved to " + file);
        } else {
            Debug::EngineLog(LogType::Error, error);
            file.clear();
        }
        _screenshotSaved.Invoke(file, error);
    }
    if (!_window) return;
    // Presenting comes after the screenshots, because SDL does not promise that a renderer's back
    // buffer keeps its contents once it has been presented.
    PaceWindow(PresentWindowFrame());
}

// Makes each window frame last about one display period, either by trusting vsync or by sleeping.
void RenderSystem::PaceWindow(bool presented) {
    const auto now = PaceClock::now();
    if (_vsyncPaces && presented) {
        // Some drivers accept vsync and then present at once (virtual displays, software
        // fallbacks): if 60 presents take less than 3/4 of their periods, the limiter takes over.
        if (_probeFrames >= 0) {
            if (_probeFrames == 0) _probeStart = now;
            // The first present only starts the clock, so the check runs at the 61st, after 60
            // intervals. At 60 Hz these should take about 1000 ms; under 750 ms means that vsync
            // is not waiting.
            if (++_probeFrames > 60) {
                _probeFrames = -1;  // probed once and for all
                if (now - _probeStart < 45 * _framePeriod) _vsyncPaces = false;
            }
        }
        if (_vsyncPaces) {
            // Keeps the limiter's deadline current, so that a later frame without a present waits
            // one period from here.
            _nextFrame = now + _framePeriod;
            return;
        }
    } else if (_probeFrames > 0) {
        _probeFrames = 0;  // a frame without a present: probe again from the next one
    }
    if (_nextFrame > now) std::this_thread::sleep_until(_nextFrame);
    // On time, the deadline moves on by exactly one period and sleep errors do not add up. When
    // late, it restarts from now, so that a long stall is not followed by a burst of hurried
    // frames.
    _nextFrame = std::max(_nextFrame, now) + _framePeriod;
}

// Reads from the surface where there is one, off screen or in a raster window, and otherwise from
// the renderer. The buffer always becomes tightly packed R, G, B, A bytes, whatever format or
// pitch the source has.
bool RenderSystem::ReadFrame(std::vector<uint8_t>& rgba) {
    rgba.resize(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4);
    if (_surface) {
        SDL_LockSurface(_surface);
        int failed =
            SDL_ConvertPixels(_width, _height, _surface->format->format, _surface->pixels,
                              _surface->pitch, SDL_PIXELFORMAT_RGBA32, rgba.data(), _width * 4);
        SDL_UnlockSurface(_surface);
        return failed == 0;
    }
    return SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                                _width * 4) == 0;
}

// Needs a _surface, so a window drawn through an SDL renderer gives clear, as do coordinates
// outside the frame. The alpha returned for a real pixel is always 1, not the stored value.
Color RenderSystem::ReadPixel(int x, int y) const {
    if (!_surface || x < 0 || y < 0 || x >= _width || y >= _height) return Color::clear();
    SDL_LockSurface(_surface);
    uint32_t pixel = 0;
    std::memcpy(&pixel,
                static_cast<const uint8_t*>(_surface->pixels) +
                    static_cast<ptrdiff_t>(y) * _surface->pitch + x * 4,
                4);
    uint8_t r = 0, g = 0, b = 0;
    SDL_GetRGB(pixel, _surface->format, &r, &g, &b);
    SDL_UnlockSurface(_surface);
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1};
}

namespace {
// Writes all of `bytes` to `file`; "" or the error. A device or pipe the user names is written
// as it is; a file is replaced through a new temporary file beside it.
std::string WriteWhole(const std::string& file, const std::vector<uint8_t>& bytes) {
    std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!IsSpecialFile(file)) {
        std::string why = ReplaceFileContent(file, data, false);
        return why.empty() ? why : why.substr(why.rfind(": ") + 2);
    }
    // Neither creates nor truncates: the device or pipe must already exist.
    int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    size_t done = 0;
    while (done < data.size()) {
        // A pipe may take only part of the data. If 60 of 100 bytes go through, the next round
        // offers the remaining 40; a call interrupted by a signal is simply repeated.
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The error text is fetched before close, which may change errno.
            std::string why = n == 0 ? "nothing written" : std::strerror(errno);
            ::close(fd);
            return why;
        }
        done += static_cast<size_t>(n);
    }
    // Some write errors only surface on close, so its result counts as well.
    if (::close(fd) != 0) return std::strerror(errno);
    return "";
}
}  // namespace

bool RenderSystem::SaveScreenshot(const std::string& file) {
    std::string error = WriteScreenshot(file);
    if (error.empty()) return true;
    Debug::EngineLog(LogType::Error, error);
    return false;
}

std::string RenderSystem::WriteScreenshot(const std::string& file) {
    if (!ReadFrame(_readBuffer))
        return "Could not read the frame for screenshot '" + file + "': " + SDL_GetError();
    // RGB only: blending onto the target leaves alpha below 255, which viewers show as holes.
    size_t n = static_cast<size_t>(_width) * static_cast<size_t>(_height);
    // Packs four bytes into three within the same buffer. Going forwards works because the write
    // position never passes the read position: pixel 2 is read from bytes 8 to 10 and written to 6
    // to 8.
    for (size_t i = 0; i < n; ++i) {
        _readBuffer[i * 3 + 0] = _readBuffer[i * 4 + 0];
        _readBuffer[i * 3 + 1] = _readBuffer[i * 4 + 1];
        _readBuffer[i * 3 + 2] = _readBuffer[i * 4 + 2];
    }
    std::error_code ec;
    auto parent = std::filesystem::path(file).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // The encoder hands over its output through a callback that appends to this vector. The
    // picture is complete in memory before the file is touched, so a failed encoding leaves an
    // existing file as it was.
    std::vector<uint8_t> png;
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    if (!stbi_write_png_to_func(append, &png, _width, _height, 3, _readBuffer.data(), _width * 3))
        return "Could not encode screenshot '" + file + "'";
    if (std::string why = WriteWhole(file, png); !why.empty())
        return "Could not write screenshot '" + file + "': " + why;
    return "";
}

RONDO_ENGINE_MODULE(RenderSystem, 50, [](Engine& e) {
    auto& r = e.AddSystem<RenderSystem>(e);
    e.ClaimOption("--screenshot");
    // Whether a window exists is known only after the constructor has run, so the system is added
    // first. A run that fell back to drawing off screen does not claim this option.
    if (r.windowed()) e.ClaimOption("--window");
});

}  // namespace engine
