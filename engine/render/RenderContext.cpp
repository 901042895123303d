/*
 * Turns camera, texture, font and glyph requests into draws, either through the SDL renderer or,
 * when the target surface is accepted, through the software rasteriser writing into that surface.
 * SetTargetSize has to come before BeginCamera, which derives the world-to-pixel mapping from the
 * size. Textures and glyphs are made on first use and cached; on the software path their pixels
 * are also kept in `_images`, where Flush and DrawRect look them up by SDL texture. Geometry
 * collects in shared scratch buffers until Flush draws and empties them. Text goes from GetFont
 * through GetGlyph to the measuring and wrapping methods, which add up the same cached advances.
 */
#include "engine/render/RenderContext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <SDL2/SDL_ttf.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/InputFile.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
// Larger than any font we ship or that the system has (the CJK subset is a few MB).
constexpr size_t MAX_FONT_BYTES = size_t{32} << 20;
// GetFont puts the name and ".ttf" after this, so the trailing slash is needed.
constexpr const char* FONT_DIR = "/usr/share/fonts/truetype/dejavu/";

// Font names become file names, so only plain names are accepted: no separators, no "..".
bool IsPlainFontName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        // Explicit ASCII ranges do not depend on the locale, and they are well defined for
        // negative chars, which isalnum is not.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    });
}

// A font file of the content folder ("fonts/RondoCJK.ttf"); the asset database keeps it inside.
bool IsContentFontPath(std::string_view name) {
    // Five characters are the shortest possible name, one plus the extension ("a.ttf"). The check
    // also keeps `size() - 4` below from wrapping round. The comparison is case-sensitive, so
    // ".TTF" is refused.
    if (name.size() < 5 || name.size() > 256) return false;
    std::string_view ext = name.substr(name.size() - 4);
    return ext == ".ttf" || ext == ".otf";
}

// Scaled textures are filtered bilinearly on the GPU too, as the software rasteriser does.
void SmoothScaling(SDL_Texture* texture) {
    if (texture) SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
}

// At least four digits: 0xE9 gives "00E9", 0x1F600 gives "1F600". Eight digits are the most a
// 32-bit value needs, so the buffer is large enough.
std::string HexCodepoint(uint32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04X", static_cast<unsigned>(c));
    return buffer;
}
}  // namespace

const std::vector<std::pair<const char*, TextAnchor>>* EnumNames<TextAnchor>::Table() {
    // LayoutText computes the column as value % 3 and the row as value / 3, so the enum must keep
    // its order of three per row: MiddleRight is 5, column 2, row 1.
    static const std::vector<std::pair<const char*, TextAnchor>> t{
        {"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
        {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
        {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
        {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
        {"LowerRight", TextAnchor::LowerRight}};
    return &t;
}

// A surface in any other pixel format is dropped here, which makes software() false and sends
// every draw through `renderer`. Neither pointer is owned, and both must outlive this object.
RenderContext::RenderContext(SDL_Renderer* renderer, SDL_Surface* target)
    : _renderer(renderer), _target(target) {
    // A window's surface may leave the top byte unused (XRGB); the rasteriser writes it anyway.
    if (_target && _target->format->format != TEXTURE_FORMAT &&
        _target->format->format != SDL_PIXELFORMAT_RGB888)
        _target = nullptr;
    // The pitch is in bytes and the rasteriser gets it in 4-byte pixels; it can be larger than the
    // width when rows are padded. The pixel address is taken only once, so the surface must keep
    // its storage.
    if (_target)
        _raster.SetTarget(static_cast<uint32_t*>(_target->pixels), _target->w, _target->h,
                          _target->pitch / 4);
    if (!TTF_WasInit() && TTF_Init() != 0)
        Debug::LogError(std::string("Text is off: ") + TTF_GetError());
    // Room for 1024 quads: 4 vertices and 6 indices each.
    _vertices.reserve(4096);
    _indices.reserve(6144);
}

// SDL textures belong to their renderer, so the renderer must still exist here. The fonts are
// closed in the body because they read from the bytes in `_fontFiles`, a member that is destroyed
// only after the body has run.
RenderContext::~RenderContext() {
    for (auto& [id, t] : _textures) SDL_DestroyTexture(t.texture);
    for (auto& [key, g] : _glyphs)
        if (g.texture) SDL_DestroyTexture(g.texture);
    if (_white) SDL_DestroyTexture(_white);
    for (auto& f : _fonts) TTF_CloseFont(f.font);
}

void RenderContext::SetTargetSize(int width, int height) {
    _width = width;
    _height = height;
}

void RenderContext::BeginCamera(const Camera& camera) {
    Vector3 p = camera.transform().position();
    float angle = camera.transform().eulerAngles().z * DEG2RAD;
    _camX = p.x;
    _camY = p.y;
    _cos = std::cos(angle);
    _sin = std::sin(angle);
    // viewSize is half the visible height in world units: 720 pixels with a view size of 5 give
    // 720 / 10 = 72 pixels per unit.
    _ppu = static_cast<float>(_height) / (2 * camera.viewSize());
    _halfW = static_cast<float>(_width) * 0.5f;
    _halfH = static_cast<float>(_height) * 0.5f;
    // A rotated camera sees up to its diagonal in every direction.
    float halfW = _halfW / _ppu, halfH = _halfH / _ppu;
    // At 1280 x 720 and 72 pixels per unit the half extents are about 8.9 and 5, so a rotated
    // camera gets sqrt(8.9^2 + 5^2), about 10.2, both ways. That is larger than the exact area, so
    // culling against it drops nothing visible.
    float r = angle == 0 ? 0 : std::sqrt(halfW * halfW + halfH * halfH);
    float ex = angle == 0 ? halfW : r, ey = angle == 0 ? halfH : r;
    _view = {p.x - ex, p.y - ey, 2 * ex, 2 * ey};
}

SDL_Texture* RenderContext::GetTexture(const Texture2D& texture) {
    // Adds an empty entry for an id not seen before, which is why a failed creation below erases
    // it again: the next call then starts afresh.
    Uploaded& u = _textures[texture.id()];
    if (u.texture && u.version == texture.version()) return u.texture;
    if (!u.texture) {
        // Off screen the rasteriser draws from its own copy (KeepImage): the SDL texture is only
        // a handle, and a full-size one would hold a third copy of the pixels.
        u.texture =
            SDL_CreateTexture(_renderer, TEXTURE_FORMAT, SDL_TEXTUREACCESS_STATIC,
                              software() ? 1 : texture.width(), software() ? 1 : texture.height());
        if (!u.texture) {
            Debug::LogError(std::string("Could not create a texture: ") + SDL_GetError());
            _textures.erase(texture.id());
            return nullptr;
        }
        SDL_SetTextureBlendMode(u.texture, SDL_BLENDMODE_BLEND);
        SmoothScaling(u.texture);
    }
    // Our pixels are RGBA bytes; the texture keeps the target's own order.
    const int pitch = texture.width() * 4;
    if (software()) {
        KeepImage(u.texture, texture.pixels(), texture.width(), texture.height(),
                  SDL_PIXELFORMAT_RGBA32, pitch);
    } else {
        // Both formats take four bytes per pixel, so one pitch serves source and destination. The
        // buffer is a member, so its capacity is reused by later uploads.
        _upload.resize(static_cast<size_t>(pitch) * static_cast<size_t>(texture.height()));
        SDL_ConvertPixels(texture.width(), texture.height(), SDL_PIXELFORMAT_RGBA32,
                          texture.pixels(), pitch, TEXTURE_FORMAT, _upload.data(), pitch);
        SDL_UpdateTexture(u.texture, nullptr, _upload.data(), pitch);
    }
    // Set only after the pixels are handed over. The test at the top is for equality, so any other
    // version number causes a refresh.
    u.version = texture.version();
    return u.texture;
}

SDL_Texture* RenderContext::whiteTexture() {
    if (!_white) {
        _white = SDL_CreateTexture(_renderer, TEXTURE_FORMAT, SDL_TEXTUREACCESS_STATIC, 1, 1);
        const uint8_t white[4] = {255, 255, 255, 255};
        if (_white) SDL_UpdateTexture(_white, nullptr, white, 4);
        if (_white && software()) KeepImage(_white, white, 1, 1, TEXTURE_FORMAT, 4);
    }
    return _white;
}

void RenderContext::KeepImage(SDL_Texture* texture, const void* pixels, int width, int height,
                              SDL_PixelFormatEnum format, int pitch) {
    // Replaces the pixels if the texture already has an entry. Keying by address works because
    // textures with an entry live until the destructor, so no address is reused for another
    // texture meanwhile.
    _images[texture].Assign(pixels, width, height, format, pitch);
}

const SoftwareRaster::Image* RenderContext::ImageOf(SDL_Texture* texture) const {
    auto it = _images.find(texture);
    return it == _images.end() ? nullptr : &it->second.image();
}

void RenderContext::Clear(SDL_Color color) {
    if (software()) {
        _raster.Clear(color);
        return;
    }
    SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, 255);
    SDL_RenderClear(_renderer);
}

SDL_Color RenderContext::ToSdl(Color c) {
    // Rounded half away from zero, as lround does (exact: a float plus one half fits a double).
    auto b = [](float v) {
        // 0.5 gives 127.5 and so 128. A NaN that came through the clamp would fail the comparison
        // below and give 0, where converting it to an integer would be undefined.
        const float scaled = Mathf::Clamp01(v) * 255.0f;
        return scaled >= 0 ? static_cast<Uint8>(static_cast<double>(scaled) + 0.5) : Uint8{0};
    };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

void RenderContext::AddQuad(const SDL_FPoint corners[4], const SDL_FPoint uv[4], SDL_Color color) {
    // Indices count from the start of the whole batch: with one quad already present, base is 4
    // and the new indices are 4 5 6, 4 6 7. The two triangles share the diagonal 0-2, so the
    // corners must go round the outline in order.
    int base = static_cast<int>(_vertices.size());
    for (int i = 0; i < 4; ++i) _vertices.push_back({corners[i], color, uv[i]});
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int o : order) _indices.push_back(base + o);
}

void RenderContext::Flush(SDL_Texture* texture, RenderMaterial material) {
    if (!_vertices.empty() && software()) {
        const SoftwareRaster::Image* image = texture ? ImageOf(texture) : nullptr;
        // No texture means plain vertex colours, but a texture without kept pixels draws nothing.
        // Without indices a null pointer is passed, and the vertices are then taken in order.
        if (!texture || image)
            _raster.Triangles(image, _vertices.data(), static_cast<int>(_vertices.size()),
                              _indices.empty() ? nullptr : _indices.data(),
                              static_cast<int>(_indices.size()),
                              material == RenderMaterial::Additive);
    } else if (!_vertices.empty()) {
        SDL_BlendMode mode =
            material == RenderMaterial::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        // Untextured geometry fills with interpolated vertex colours, which is far cheaper on
        // the software renderer than sampling a white texture.
        if (texture) SDL_SetTextureBlendMode(texture, mode);
        SDL_SetRenderDrawBlendMode(_renderer, mode);
        SDL_RenderGeometry(_renderer, texture, _vertices.data(), static_cast<int>(_vertices.size()),
                           _indices.empty() ? nullptr : _indices.data(),
                           static_cast<int>(_indices.size()));
    }
    // Done even when nothing was drawn, so a skipped batch cannot leak into the next one. clear()
    // keeps the capacity.
    _vertices.clear();
    _indices.clear();
}

void RenderContext::DrawRect(SDL_Texture* texture, const SDL_Rect& source, const SDL_FRect& target,
                             SDL_Color color, RenderMaterial material, SDL_RendererFlip flip) {
    if (!texture) texture = whiteTexture();
    if (!texture || target.w <= 0 || target.h <= 0) return;
    if (software()) {
        if (const SoftwareRaster::Image* image = ImageOf(texture))
            _raster.CopyRect(*image, source, target, color, material == RenderMaterial::Additive,
                             flip & SDL_FLIP_HORIZONTAL, flip & SDL_FLIP_VERTICAL);
        return;
    }
    SDL_SetTextureBlendMode(
        texture, material == RenderMaterial::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    if (flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(_renderer, texture, &source, &target);
    else
        SDL_RenderCopyExF(_renderer, texture, &source, &target, 0, nullptr, flip);
    // Colour and alpha modulation are state of the texture, not of one draw, so they go back to
    // neutral. The blend mode can stay, since Flush and DrawRect both set it before drawing with a
    // texture.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
}

TTF_Font* RenderContext::GetFont(std::string_view name, int pixelSize) {
    if (name.empty()) name = "DejaVuSans";
    // Clamped before the lookup, so requests for 300 and 256 share one entry.
    pixelSize = std::clamp(pixelSize, 4, 256);
    for (auto& f : _fonts)
        if (f.size == pixelSize && f.name == name) return f.font;
    // Kept by name without the size: after one failure no further size of that name is tried,
    // while sizes already open are still found above.
    for (auto& m : _missingFonts)
        if (m == name) return nullptr;
    TTF_Font* font = nullptr;
    const bool contentFile = IsContentFontPath(name);
    // The two kinds of name cannot overlap: a content path has a dot before its extension, and a
    // plain name allows none.
    if (IsPlainFontName(name)) {
        std::string path = std::string(FONT_DIR) + std::string(name) + ".ttf";
        font = OpenFontFile(path, pixelSize);
    } else if (contentFile && Engine::HasCurrent()) {
        std::string path, error;
        if (Engine::Current().assets().Resolve(name, path, error))
            font = OpenFontFile(path, pixelSize);
    }
    if (!font) {
        Debug::LogError("Font '" + std::string(name) + "' is not available (" +
                        (contentFile ? std::string("a .ttf or .otf file in the content folder")
                                     : std::string(FONT_DIR) + "<name>.ttf") +
                        "); its texts are not drawn");
        _missingFonts.emplace_back(name);
        return nullptr;
    }
    // Glyph keys contain a font's position in this list, so entries may be appended but never
    // removed or reordered while glyphs are cached.
    _fonts.push_back({std::string(name), pixelSize, font});
    return font;
}

TTF_Font* RenderContext::OpenFontFile(const std::string& path, int pixelSize) {
    auto it = _fontFiles.find(path);
    if (it == _fontFiles.end()) {
        // Read like any outside file: a FIFO or a device in a font's place never blocks.
        std::string bytes, error;
        if (!ReadInputFile(path, bytes, error, MAX_FONT_BYTES)) return nullptr;
        it = _fontFiles.emplace(path, std::move(bytes)).first;
    }
    // SDL reads this memory in place without copying it. Map nodes do not move when others are
    // added, so the bytes stay valid for every size opened from them. The size fits an int because
    // of MAX_FONT_BYTES.
    SDL_RWops* in = SDL_RWFromConstMem(it->second.data(), static_cast<int>(it->second.size()));
    // The 1 hands the stream to SDL_ttf, which closes it with the font, or at once if opening
    // fails.
    return in ? TTF_OpenFontRW(in, 1, pixelSize) : nullptr;
}

const Glyph& RenderContext::GetGlyph(TTF_Font* font, uint32_t codepoint) {
    // `font` has to come from GetFont: a pointer not in the list would be filed under index 0.
    size_t fontIndex = 0;
    for (size_t i = 0; i < _fonts.size(); ++i)
        if (_fonts[i].font == font) fontIndex = i;
    uint64_t key = (static_cast<uint64_t>(fontIndex) << 32) | codepoint;
    auto it = _glyphs.find(key);
    if (it != _glyphs.end()) return it->second;
    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0;
    if (!TTF_GlyphIsProvided32(font, codepoint) ||
        TTF_GlyphMetrics32(font, codepoint, &minx, &maxx, &miny, &maxy, &g.advance) != 0) {
        // Once per font and character, since the glyph is cached from here on.
        if (codepoint != '\n' && codepoint != '\r')
            Debug::LogWarning("Font '" + _fonts[fontIndex].name + "' has no glyph for U+" +
                              HexCodepoint(codepoint) + "; '?' is drawn instead");
        codepoint = '?';
        TTF_GlyphMetrics32(font, codepoint, &minx, &maxx, &miny, &maxy, &g.advance);
    }
    if (codepoint != ' ' && codepoint != '\t') {
        // Rendered in white, so that the colour given when drawing tints it to exactly that
        // colour.
        SDL_Surface* s = TTF_RenderGlyph32_Blended(font, codepoint, SDL_Color{255, 255, 255, 255});
        if (s) {
            g.texture = SDL_CreateTextureFromSurface(_renderer, s);
            SmoothScaling(g.texture);
            g.width = s->w;
            g.height = s->h;
            if (g.texture && software()) {
                // The surface's pixels may be read only while it is locked, and it is freed just
                // below, so they are kept now.
                SDL_LockSurface(s);
                KeepImage(g.texture, s->pixels, s->w, s->h,
                          static_cast<SDL_PixelFormatEnum>(s->format->format), s->pitch);
                SDL_UnlockSurface(s);
            }
            SDL_FreeSurface(s);
        }
    }
    // References into an unordered_map survive later insertions, so a caller can hold this one
    // while other glyphs are added. A glyph whose texture failed is cached too: it is not drawn
    // but still advances the line.
    return _glyphs.emplace(key, g).first->second;
}

int RenderContext::LineHeight(TTF_Font* font) const {
    return font ? TTF_FontHeight(font) : 0;
}

uint32_t RenderContext::NextCodepoint(std::string_view text, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    uint8_t c = byte(i++);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 further bytes. For C3
    // A9 that is 3, then (3 << 6) | 0x29 = 0xE9.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so the next call starts with it and a valid
        // character after a cut-off sequence is not lost.
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

float RenderContext::LineWidth(TTF_Font* font, std::string_view line) {
    float w = 0;
    // A plain sum of advances without kerning, just as LayoutText steps along a line, so measured
    // and drawn widths agree.
    for (size_t i = 0; i < line.size();)
        w += static_cast<float>(GetGlyph(font, NextCodepoint(line, i)).advance);
    return w;
}

// Greedy, in one pass over the text. With advances of 10 and a width of 50, "ab cdef" reaches 50
// at 'd'; 'e' overflows, the space becomes the break, and 50 - 30 = 20 remains as the width of
// "cd" on the new line.
std::string RenderContext::WrapText(TTF_Font* font, std::string_view text, float maxWidth) {
    std::string out;
    out.reserve(text.size() + 8);
    float lineWidth = 0;
    size_t lineStart = 0;                  // in `out`
    size_t lastSpace = std::string::npos;  // in `out`, on the present line
    float widthAtSpace = 0;                // the line's width up to and with that space
    for (size_t i = 0; i < text.size();) {
        const size_t from = i;
        const uint32_t cp = NextCodepoint(text, i);
        if (cp == '\n') {
            out += '\n';
            lineWidth = 0;
            lineStart = out.size();
            lastSpace = std::string::npos;
            continue;
        }
        // Without a font every advance is 0, so no breaks are added for a width of zero or more.
        const float advance = font ? static_cast<float>(GetGlyph(font, cp).advance) : 0;
        // The second test stops a character wider than the whole width from producing an empty
        // line. Spaces never cause a break, so they may hang over the edge.
        if (lineWidth + advance > maxWidth && out.size() > lineStart && cp != ' ') {
            if (lastSpace != std::string::npos) {
                // Back to the last space: it becomes the break.
                out[lastSpace] = '\n';
                lineWidth -= widthAtSpace;
                lineStart = lastSpace + 1;
            } else {
                out += '\n';
                lineWidth = 0;
                lineStart = out.size();
            }
            // The old space is now a line break or lies on an earlier line, so it must not be used
            // again.
            lastSpace = std::string::npos;
        }
        if (cp == ' ') {
            lastSpace = out.size();
            widthAtSpace = lineWidth + advance;
        }
        // Copies the original bytes rather than re-encoding the code point, so malformed input
        // passes through unchanged.
        out.append(text.substr(from, i - from));
        lineWidth += advance;
    }
    return out;
}

SDL_FPoint RenderContext::MeasureText(TTF_Font* font, std::string_view text, float lineSpacing) {
    if (!font) return {0, 0};
    float widest = 0;
    int lines = 0;
    size_t start = 0;
    // `<=` lets an empty text count as one line, and lets a trailing '\n' add an empty last line,
    // as in LayoutText.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        widest = std::max(widest, LineWidth(font, text.substr(start, end == std::string_view::npos
                                                                         ? text.size() - start
                                                                         : end - start)));
        ++lines;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // The last line counts at full height and only the steps between lines are scaled: 3 lines of
    // 20 pixels at spacing 1.2 give 20 * (1.2 * 2 + 1) = 68. LayoutText uses the same block height
    // to place its anchors.
    float h =
        static_cast<float>(LineHeight(font)) * (lineSpacing * static_cast<float>(lines - 1) + 1);
    return {widest, h};
}

}  // namespace engine
