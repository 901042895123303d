#pragma once
// What renderers draw with during one frame: the SDL renderer, the camera's world -> pixel
// mapping, uploaded textures, fonts and glyphs, and scratch vertex buffers that grow once and
// are reused every frame.

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <SDL2/SDL_render.h>

#include "engine/core/Math.h"
#include "engine/render/MipChain.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareRaster.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Camera;
class Sprite;
class Texture2D;

// Where a text block sits relative to its anchor point (and how its lines align).
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
template <>
struct EnumNames<TextAnchor> {
    static const std::vector<std::pair<const char*, TextAnchor>>* Table();
};

struct Glyph {
    SDL_Texture* texture = nullptr;  // null for blanks
    int width = 0, height = 0;       // of the texture, pixels
    int advance = 0;
};

class RenderContext {
public:
    // The pixel format of the off-screen target and of uploaded textures: the one SDL's
    // software renderer has specialised (scaled, tinted, blended) blitters for.
    static constexpr SDL_PixelFormatEnum TEXTURE_FORMAT = SDL_PIXELFORMAT_ARGB8888;

    // Draws through `renderer`; with a `target` surface (ARGB8888, off screen) it draws into
    // the surface's pixels itself instead, which is many times faster than SDL's software
    // renderer and allocates nothing per draw.
    explicit RenderContext(SDL_Renderer* renderer, SDL_Surface* target = nullptr);
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    SDL_Renderer* sdl() const { return _renderer; }
    // Drawing into an off-screen surface with our own rasteriser.
    bool software() const { return _target != nullptr; }
    // Every pixel of the target to one opaque colour.
    void Clear(SDL_Color color);
    int width() const { return _width; }
    int height() const { return _height; }
    void SetTargetSize(int width, int height);

    // Sets the mapping used by WorldToPixel for the camera about to draw.
    void BeginCamera(const Camera& camera);
    SDL_FPoint WorldToPixel(Vector3 world) const {
        float dx = world.x - _camX, dy = world.y - _camY;
        float lx = _cos * dx + _sin * dy, ly = -_sin * dx + _cos * dy;
        return {lx * _ppu + _halfW, _halfH - ly * _ppu};
    }
    float pixelsPerUnit() const { return _ppu; }
    // The current camera is not rotated: world rectangles stay rectangles on screen.
    bool upright() const { return _sin == 0 && _cos > 0; }
    // World rectangle the current camera sees (padded for rotation).
    Rect viewRect() const { return _view; }

    // The uploaded copy of `texture`, refreshed when it changed; null on failure.
    SDL_Texture* GetTexture(const Texture2D& texture);
    // A 1x1 white texture, for untextured geometry that still goes through one path.
    SDL_Texture* whiteTexture();

    // Scratch geometry: append, then Flush draws it in one call and empties it.
    std::vector<SDL_Vertex>& vertices() { return _vertices; }
    std::vector<int>& indices() { return _indices; }
    void AddQuad(const SDL_FPoint corners[4], const SDL_FPoint uv[4], SDL_Color color);
    void Flush(SDL_Texture* texture, RenderMaterial material);
    // An upright textured rectangle: `source` in texture pixels, `target` in screen pixels.
    // Much cheaper than geometry on the software renderer, so upright sprites and particles
    // take this path.
    void DrawRect(SDL_Texture* texture, const SDL_Rect& source, const SDL_FRect& target,
                  SDL_Color color, RenderMaterial material, SDL_RendererFlip flip = SDL_FLIP_NONE);

    // A font by name ("DejaVuSans", "DejaVuSans-Bold") or by its file in the content folder
    // ("fonts/RondoCJK.ttf") at a pixel size, or null (logged once).
    TTF_Font* GetFont(std::string_view name, int pixelSize);
    // The font in the file at `path` (read once, a regular file of bounded size), or null.
    TTF_Font* OpenFontFile(const std::string& path, int pixelSize);
    const Glyph& GetGlyph(TTF_Font* font, uint32_t codepoint);
    int LineHeight(TTF_Font* font) const;

    // Lays out `text` (UTF-8, '\n' breaks lines) around the anchor point (0, 0), x right and
    // y down in font pixels, and calls `emit(glyph, x, y)` for every visible glyph.
    template <class F>
    void LayoutText(TTF_Font* font, std::string_view text, TextAnchor anchor, float lineSpacing,
                    F&& emit);
    // Width and height of the laid-out text in font pixels.
    SDL_FPoint MeasureText(TTF_Font* font, std::string_view text, float lineSpacing);
    // `text` with line breaks put in so that no line is wider than `maxWidth` font pixels: at
    // spaces, or between characters where one word alone is wider (texts without spaces, such
    // as Japanese or Chinese). A line that is one character wider than the width stays whole.
    std::string WrapText(TTF_Font* font, std::string_view text, float maxWidth);

    static SDL_Color ToSdl(Color c);
    // Next code point of UTF-8 `text` from `i` (advanced); U+FFFD for bad bytes.
    static uint32_t NextCodepoint(std::string_view text, size_t& i);

private:
    float LineWidth(TTF_Font* font, std::string_view line);
    // The pixels behind a texture, for the software path; null when it has none.
    const SoftwareRaster::Image* ImageOf(SDL_Texture* texture) const;
    // Keeps ARGB8888 pixels of `texture` for the software path.
    void KeepImage(SDL_Texture* texture, const void* pixels, int width, int height,
                   SDL_PixelFormatEnum format, int pitch);

    SDL_Renderer* _renderer;
    SDL_Surface* _target = nullptr;
    SoftwareRaster _raster;
    std::unordered_map<SDL_Texture*, MipChain> _images;
    int _width = 0, _height = 0;
    float _camX = 0, _camY = 0, _cos = 1, _sin = 0, _ppu = 72, _halfW = 0, _halfH = 0;
    Rect _view;

    struct Uploaded {
        SDL_Texture* texture = nullptr;
        uint32_t version = 0;
    };
    std::unordered_map<uint64_t, Uploaded> _textures;
    SDL_Texture* _white = nullptr;

    struct FontEntry {
        std::string name;
        int size;
        TTF_Font* font;
    };
    std::vector<FontEntry> _fonts;
    std::vector<std::string> _missingFonts;
    // The font files' bytes by path: a font reads from them as long as it is open.
    std::map<std::string, std::string, std::less<>> _fontFiles;
    std::unordered_map<uint64_t, Glyph> _glyphs;

    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    std::vector<uint8_t> _upload;  // texture pixels converted for upload
};

template <class F>
void RenderContext::LayoutText(TTF_Font* font, std::string_view text, TextAnchor anchor,
                               float lineSpacing, F&& emit) {
    if (!font) return;
    const int column = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    const float lineStep = static_cast<float>(LineHeight(font)) * lineSpacing;
    int lines = 1;
    for (char c : text) lines += c == '\n';
    const float blockHeight =
        lineStep * static_cast<float>(lines - 1) + static_cast<float>(LineHeight(font));
    float y = row == 0 ? 0 : (row == 1 ? -blockHeight / 2 : -blockHeight);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? text.size() - start : end - start);
        float w = LineWidth(font, line);
        float x = column == 0 ? 0 : (column == 1 ? -w / 2 : -w);
        for (size_t i = 0; i < line.size();) {
            const Glyph& g = GetGlyph(font, NextCodepoint(line, i));
            if (g.texture) emit(g, x, y);
            x += static_cast<float>(g.advance);
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
        y += lineStep;
    }
}

}  // namespace engine
