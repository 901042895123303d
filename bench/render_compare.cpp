// The benchmark frame of bench_render_frame drawn four ways in one run, so that the figures
// compare on one machine at one moment: by the engine (the whole frame), by the engine's
// rasteriser alone from a list of what the frame draws, and from the same list with cairo and
// with pixman (bilinear filtering, no anti-aliasing of the trails, as the rasteriser draws them);
// and a memset of the frame for scale. Only this benchmark links cairo and pixman.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <SDL2/SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pixman.h>

#include "engine/render/MipChain.h"
#include "engine/render/SoftwareRaster.h"
#include "engine/render/Texture.h"

#include "AllocationCounter.h"
#include "RenderScene.h"

using namespace engine;

namespace {

// Trail and particle sizes are scaled by HEIGHT while their positions come from the scene's
// camera, so these figures must match the size the scene is rendered at, or the two would drift
// apart.
constexpr int WIDTH = 1280, HEIGHT = 720;

struct Rgba {
    double r, g, b, a;
};

// A picture every drawer can read: premultiplied ARGB32, the native layout of all three.
struct Picture {
    int width = 0, height = 0;
    // The cairo surface and the pixman image below wrap this buffer instead of copying it, so it
    // must not be resized or reassigned while they exist.
    std::vector<uint32_t> pixels;
    MipChain chain;
    cairo_surface_t* cairo = nullptr;
    pixman_image_t* pixman = nullptr;
    void Make(const Texture2D& t) {
        width = t.width();
        height = t.height();
        // The chain takes the texture's RGBA bytes and yields the shared layout; its full-size
        // image is then copied out for cairo and pixman, so all three drawers start from the same
        // converted pixels.
        chain.Assign(t.pixels(), width, height, SDL_PIXELFORMAT_RGBA32, width * 4);
        const RasterImage& image = chain.image();
        pixels.assign(image.pixels, image.pixels + static_cast<ptrdiff_t>(width) * height);
        cairo = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                    CAIRO_FORMAT_ARGB32, width, height, width * 4);
        pixman = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, pixels.data(), width * 4);
        // The filter is set once per picture; the scaling transform is set again by each copy that
        // draws it.
        pixman_image_set_filter(pixman, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    }
    // The body of a destructor runs before the members are destroyed, so both wrappers are
    // released while the pixels they point to still exist. The null checks cover a Picture that
    // was never made.
    ~Picture() {
        if (cairo) cairo_surface_destroy(cairo);
        if (pixman) pixman_image_unref(pixman);
    }
};

// One textured rectangle: `source` is in texels, `target` in screen pixels. `picture` points into
// DisplayList::pictures, so a Copy is only valid as long as its list.
struct Copy {
    const Picture* picture;
    SDL_Rect source;
    SDL_FRect target;
    SDL_Color tint;
    bool additive;
};
// left[i] and right[i] belong to the same trail point, so both lists have the same length; the
// whole strip has one colour.
struct Strip {
    std::vector<SDL_FPoint> left, right;  // the two edges, point by point
    SDL_Color colour;
};
struct Glyphs {
    std::string text;
    int size;
    float x, y;  // the first line's top left
};

// What the benchmark frame draws, read from its scene once it is warm.
struct DisplayList {
    // A std::map leaves its nodes in place when others are inserted, so the Picture pointers held
    // by earlier copies stay valid as the list grows.
    std::map<const Texture2D*, Picture> pictures;
    std::vector<Copy> copies;
    std::vector<Strip> strips;
    std::vector<Glyphs> texts;
    // Centred on the frame: 490 + 300 / 2 = 640 across and 320 + 80 / 2 = 360 down.
    SDL_FRect panel{490, 320, 300, 80};

    const Picture* PictureOf(const Texture2D& t) {
        // Indexing creates an empty Picture on first sight of a texture; a null cairo handle marks
        // it as not yet made. Sprites that share a texture thus share one conversion.
        Picture& p = pictures[&t];
        if (!p.cairo) p.Make(t);
        return &p;
    }

    // Takes a snapshot: everything is projected to screen pixels here, so later frames of the
    // scene do not change what the drawers draw. A main camera must exist. Sprites go in first and
    // particles after them, and the drawers keep that order.
    explicit DisplayList(benchsupport::RenderScene& scene) {
        const Camera& cam = *Camera::main();
        auto screen = [&](Vector3 w) {
            const Vector2 s = cam.WorldToScreenPoint(w);
            return SDL_FPoint{s.x, s.y};
        };
        for (SpriteRenderer* r : scene.spriteRenderers) {
            const Bounds b = r->bounds();
            // Two opposite corners are projected; the min and abs below make a rectangle of
            // positive size whichever way the screen's axes run against the world's.
            const SDL_FPoint lo = screen(b.min()), hi = screen(b.max());
            const Rect a = r->sprite->rect();
            copies.push_back({PictureOf(*r->sprite->texture()),
                              {static_cast<int>(a.x), static_cast<int>(a.y),
                               static_cast<int>(a.width), static_cast<int>(a.height)},
                              {std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x),
                               std::abs(hi.y - lo.y)},
                              RenderContext::ToSdl(r->color),
                              false});
        }
        // Pixels per world unit, with viewSize as half the visible height: a viewSize of 5 gives
        // 720 / 10 = 72.
        const float ppu = static_cast<float>(HEIGHT) / (2 * cam.viewSize());
        for (TrailRenderer* t : scene.trails) {
            Vector3 points[64];
            const int n = t->GetPositions(points, 64);
            // The trail is simplified to its colour at the start of the gradient and to its start
            // width along the whole length.
            Strip s{{}, {}, RenderContext::ToSdl(t->colorGradient().Evaluate(0))};
            const float half = t->startWidth * 0.5f * ppu;
            for (int i = 0; i < n; ++i) {
                // The direction at a point runs from its previous to its next neighbour, which
                // smooths the corners; the clamping makes an end point stand in for its own
                // missing neighbour.
                const SDL_FPoint a = screen(points[std::max(i - 1, 0)]),
                                 b = screen(points[std::min(i + 1, n - 1)]);
                const SDL_FPoint c = screen(points[i]);
                const float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
                // The edges lie half a width to either side, at right angles to the direction. For
                // dx = 10, dy = 0 and half = 3, left is (c.x, c.y + 3) and right is (c.x, c.y -
                // 3).
                s.left.push_back({c.x - dy / len * half, c.y + dx / len * half});
                s.right.push_back({c.x + dy / len * half, c.y - dx / len * half});
            }
            strips.push_back(std::move(s));
        }
        // The particles' default sprite, drawn as the engine draws it.
        dot = Sprite::FromShape("softGlow", 32, Color::white(), 32);
        const Picture* picture = PictureOf(*dot->texture());
        for (ParticleSystem* ps : scene.particles) {
            for (int i = 0; i < ps->particleCount(); ++i) {
                const ParticleSystem::Particle p = ps->GetParticle(i);
                const SDL_FPoint c = screen(ps->GetParticleWorldPosition(i));
                // Half the particle's side in pixels, as its position is the centre: size 0.5 at
                // 72 pixels a unit gives 18, a square of 36.
                const float h = p.size * 0.5f * ppu;
                copies.push_back({picture,
                                  {0, 0, 32, 32},
                                  {c.x - h, c.y - h, 2 * h, 2 * h},
                                  RenderContext::ToSdl(p.color),
                                  true});
            }
        }
        // The sizes must be 24 or 36, the two that OursDrawer opens a font for.
        texts.push_back({"Level 12", 36, 560, 320});
        texts.push_back({"solved", 36, 580, 362});
        texts.push_back({"Pause", 24, 610, 346});
    }
    // Kept as a member so that the sprite lives as long as the list, whose picture map is keyed by
    // the address of its texture.
    std::shared_ptr<Sprite> dot;
};

// The rasteriser drawing the list (glyphs as SDL_ttf draws them, kept as pictures).
struct OursDrawer {
    // The raster is given this buffer's address once, in the constructor, so the vector must keep
    // its size.
    std::vector<uint32_t> frame = std::vector<uint32_t>(WIDTH * HEIGHT);
    SoftwareRaster raster;
    struct Glyph {
        MipChain chain;
        int w, h, advance;
    };
    std::map<std::pair<int, char>, Glyph> glyphs;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    TTF_Font* fonts[2] = {};
    OursDrawer() {
        raster.SetTarget(frame.data(), WIDTH, HEIGHT, WIDTH);
        if (!TTF_WasInit()) TTF_Init();
        fonts[0] = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 24);
        fonts[1] = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 36);
    }
    // Renders a glyph in white on first use and keeps it by size and character, so repeated draws
    // cost no SDL_ttf work. The returned reference stays valid when more glyphs are added, as map
    // nodes do not move.
    const Glyph& GlyphOf(int size, char c) {
        auto key = std::make_pair(size, c);
        auto it = glyphs.find(key);
        if (it != glyphs.end()) return it->second;
        Glyph& g = glyphs[key];
        // Index 0 is the 24 point font and index 1 the 36 point one; a size above 24 picks the
        // second.
        TTF_Font* font = fonts[size > 24];
        int minx, maxx, miny, maxy;
        TTF_GlyphMetrics32(font, static_cast<uint32_t>(c), &minx, &maxx, &miny, &maxy, &g.advance);
        SDL_Surface* s =
            TTF_RenderGlyph32_Blended(font, static_cast<uint32_t>(c), {255, 255, 255, 255});
        // The size and pixels are taken over before the surface is freed below.
        g.w = s->w;
        g.h = s->h;
        g.chain.Assign(s->pixels, s->w, s->h, static_cast<SDL_PixelFormatEnum>(s->format->format),
                       s->pitch);
        SDL_FreeSurface(s);
        return g;
    }
    // Paints back to front: copies, trails, panel, text. The other two drawers follow the same
    // order, which matters because most of these layers blend with what lies beneath.
    void Draw(const DisplayList& list) {
        raster.Clear({0, 0, 0, 255});
        for (const Copy& c : list.copies)
            raster.CopyRect(c.picture->chain.image(), c.source, c.target, c.tint, c.additive, false,
                            false);
        // As the trail renderer hands them over: two vertices a point, two triangles a segment.
        for (const Strip& s : list.strips) {
            // Clearing keeps the capacity, so the two buffers stop allocating once they have held
            // the longest strip.
            vertices.clear();
            indices.clear();
            for (size_t i = 0; i < s.left.size(); ++i) {
                vertices.push_back({s.left[i], s.colour, {0.5f, 0.5f}});
                vertices.push_back({s.right[i], s.colour, {0.5f, 0.5f}});
                if (i == 0) continue;
                // k is the index of this point's left vertex. For i = 1, k = 2 and the segment
                // becomes triangles 0, 1, 2 and 1, 3, 2, where even numbers are left vertices and
                // odd ones right.
                const int k = 2 * static_cast<int>(i);
                for (int j : {k - 2, k - 1, k, k - 1, k + 1, k}) indices.push_back(j);
            }
            raster.Triangles(nullptr, vertices.data(), static_cast<int>(vertices.size()),
                             indices.data(), static_cast<int>(indices.size()), false);
        }
        // Two triangles that share the diagonal from top left to bottom right, in black at alpha
        // 128, about half.
        const SDL_Vertex panel[6] = {
            {{list.panel.x, list.panel.y}, {0, 0, 0, 128}, {0, 0}},
            {{list.panel.x + list.panel.w, list.panel.y}, {0, 0, 0, 128}, {0, 0}},
            {{list.panel.x + list.panel.w, list.panel.y + list.panel.h}, {0, 0, 0, 128}, {0, 0}},
            {{list.panel.x, list.panel.y}, {0, 0, 0, 128}, {0, 0}},
            {{list.panel.x + list.panel.w, list.panel.y + list.panel.h}, {0, 0, 0, 128}, {0, 0}},
            {{list.panel.x, list.panel.y + list.panel.h}, {0, 0, 0, 128}, {0, 0}}};
        raster.Triangles(nullptr, panel, 6, nullptr, 0, false);
        for (const Glyphs& t : list.texts) {
            float x = t.x;
            for (char ch : t.text) {
                const Glyph& g = GlyphOf(t.size, ch);
                // Source and target have the same size, so glyphs are copied unscaled; the pen
                // then moves on by the font's advance, not by the glyph's width.
                raster.CopyRect(g.chain.image(), {0, 0, g.w, g.h},
                                {x, t.y, static_cast<float>(g.w), static_cast<float>(g.h)},
                                {255, 255, 255, 255}, false, false, false);
                x += static_cast<float>(g.advance);
            }
        }
    }
};

struct CairoDrawer {
    // Must be declared before `cr`, whose initialiser uses it: members are initialised in order of
    // declaration.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WIDTH, HEIGHT);
    cairo_t* cr = cairo_create(surface);
    CairoDrawer() {
        // Applies to the fills of shapes, so the trails get hard edges as in the other drawers;
        // cairo smooths text by its font options instead.
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_NORMAL);
    }
    ~CairoDrawer() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    void Draw(const DisplayList& list) {
        // SOURCE replaces what the previous Draw left. The context keeps its state between calls,
        // so the operator has to be set again here.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        for (const Copy& c : list.copies) {
            // Texels per screen pixel. A cairo pattern matrix maps from the screen to the picture:
            // with a source 32 wide at 0 and a target 64 wide at x = 100, kx is 0.5 and the offset
            // -50, so pixel 100 reads texel 0 and pixel 164 texel 32.
            const double kx = c.source.w / static_cast<double>(c.target.w),
                         ky = c.source.h / static_cast<double>(c.target.h);
            cairo_pattern_t* p = cairo_pattern_create_for_surface(c.picture->cairo);
            cairo_pattern_set_filter(p, CAIRO_FILTER_BILINEAR);
            cairo_matrix_t m;
            cairo_matrix_init(&m, kx, 0, 0, ky, c.source.x - c.target.x * kx,
                              c.source.y - c.target.y * ky);
            cairo_pattern_set_matrix(p, &m);
            cairo_set_operator(cr, c.additive ? CAIRO_OPERATOR_ADD : CAIRO_OPERATOR_OVER);
            cairo_set_source_rgba(cr, c.tint.r / 255.0, c.tint.g / 255.0, c.tint.b / 255.0,
                                  c.tint.a / 255.0);
            // The save and restore confine the clip to this copy. Clips only ever shrink, so
            // without them the next copies would be cut down to the overlap with this one.
            cairo_save(cr);
            cairo_rectangle(cr, std::floor(c.target.x), std::floor(c.target.y),
                            std::floor(c.target.w), std::floor(c.target.h));
            cairo_clip(cr);
            // Paints the tint through the picture's alpha; the mask ignores the picture's colour
            // channels.
            cairo_mask(cr, p);
            cairo_restore(cr);
            cairo_pattern_destroy(p);
        }
        // The particles left the operator at ADD; trails, panel and text blend normally.
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        for (const Strip& s : list.strips) {
            cairo_set_source_rgba(cr, s.colour.r / 255.0, s.colour.g / 255.0, s.colour.b / 255.0,
                                  s.colour.a / 255.0);
            // Written as i + 1 < size because size() - 1 would wrap round on an empty strip. Each
            // segment adds one quad to a single path, and the one fill after the loop blends a
            // pixel at most once, even where quads overlap.
            for (size_t i = 0; i + 1 < s.left.size(); ++i) {
                cairo_move_to(cr, s.left[i].x, s.left[i].y);
                cairo_line_to(cr, s.left[i + 1].x, s.left[i + 1].y);
                cairo_line_to(cr, s.right[i + 1].x, s.right[i + 1].y);
                cairo_line_to(cr, s.right[i].x, s.right[i].y);
                cairo_close_path(cr);
            }
            cairo_fill(cr);
        }
        cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
        cairo_rectangle(cr, list.panel.x, list.panel.y, list.panel.w, list.panel.h);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        for (const Glyphs& t : list.texts) {
            cairo_set_font_size(cr, t.size);
            // cairo places text by its baseline while the list holds the top left, so the ascent
            // is taken as 0.8 of the size: 36 at y = 320 gives a baseline of 348.8.
            cairo_move_to(cr, t.x, t.y + t.size * 0.8);
            cairo_show_text(cr, t.text.c_str());
        }
        // Completes pending drawing, so that the surface's memory can be read directly, as the
        // dump does.
        cairo_surface_flush(surface);
    }
};

struct PixmanDrawer {
    std::vector<uint32_t> frame = std::vector<uint32_t>(WIDTH * HEIGHT);
    // Wraps `frame` without copying, so `frame` has to be declared first and keep its size.
    pixman_image_t* target =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, WIDTH, HEIGHT, frame.data(), WIDTH * 4);
    // Only its glyph cache is used here; its own frame and raster stay idle.
    OursDrawer glyphSource;  // SDL_ttf's glyphs, as the rasteriser draws them
    std::vector<pixman_triangle_t> triangles;
    ~PixmanDrawer() { pixman_image_unref(target); }
    static pixman_image_t* Solid(SDL_Color c) {
        // pixman wants premultiplied 16-bit channels. Multiplying by 257 stretches 8 bits to 16
        // exactly, 255 to 65535; white at alpha 128 becomes 255 * 128 / 255 = 128, then 32896. The
        // caller must unref the image.
        const pixman_color_t colour{static_cast<uint16_t>(c.r * c.a / 255 * 257),
                                    static_cast<uint16_t>(c.g * c.a / 255 * 257),
                                    static_cast<uint16_t>(c.b * c.a / 255 * 257),
                                    static_cast<uint16_t>(c.a * 257)};
        return pixman_image_create_solid_fill(&colour);
    }
    void Draw(const DisplayList& list) {
        std::fill(frame.begin(), frame.end(), 0xFF000000u);
        for (const Copy& c : list.copies) {
            const int w = static_cast<int>(c.target.w), h = static_cast<int>(c.target.h);
            // Targets are cut to whole pixels, so a very small one can end up with no area;
            // skipping it also keeps the divisions below from dividing by zero.
            if (w <= 0 || h <= 0) continue;
            pixman_transform_t t;
            pixman_transform_init_identity(&t);
            // Maps target pixels to texels in 16.16 fixed point. The composite below starts
            // counting at 0 in the target rectangle, so the translation is just the source's
            // origin, with no target offset to subtract as in the cairo matrix.
            t.matrix[0][0] = pixman_double_to_fixed(static_cast<double>(c.source.w) / w);
            t.matrix[1][1] = pixman_double_to_fixed(static_cast<double>(c.source.h) / h);
            t.matrix[0][2] = pixman_int_to_fixed(c.source.x);
            t.matrix[1][2] = pixman_int_to_fixed(c.source.y);
            // The transform is stored in the shared picture, so each copy must set its own before
            // compositing.
            pixman_image_set_transform(c.picture->pixman, &t);
            pixman_image_t* src = Solid(c.tint);
            // The solid tint is the source and the picture the mask, so as with cairo_mask only
            // the picture's alpha counts.
            pixman_image_composite32(
                c.additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER, src, c.picture->pixman, target, 0, 0,
                0, 0, static_cast<int>(c.target.x), static_cast<int>(c.target.y), w, h);
            pixman_image_unref(src);
        }
        for (const Strip& s : list.strips) {
            triangles.clear();
            auto fixed = [](SDL_FPoint p) {
                return pixman_point_fixed_t{pixman_double_to_fixed(p.x),
                                            pixman_double_to_fixed(p.y)};
            };
            for (size_t i = 0; i + 1 < s.left.size(); ++i) {
                // Each segment's quad is split along the line from this point's right edge to the
                // next point's left edge.
                triangles.push_back({fixed(s.left[i]), fixed(s.right[i]), fixed(s.left[i + 1])});
                triangles.push_back(
                    {fixed(s.right[i]), fixed(s.right[i + 1]), fixed(s.left[i + 1])});
            }
            pixman_image_t* src = Solid(s.colour);
            // The a1 mask format holds one bit of coverage per pixel, so the edges are not
            // smoothed.
            pixman_composite_triangles(PIXMAN_OP_OVER, src, target, PIXMAN_a1, 0, 0, 0, 0,
                                       static_cast<int>(triangles.size()), triangles.data());
            pixman_image_unref(src);
        }
        pixman_image_t* shade = Solid({0, 0, 0, 128});
        pixman_image_composite32(PIXMAN_OP_OVER, shade, nullptr, target, 0, 0, 0, 0,
                                 static_cast<int>(list.panel.x), static_cast<int>(list.panel.y),
                                 static_cast<int>(list.panel.w), static_cast<int>(list.panel.h));
        pixman_image_unref(shade);
        pixman_image_t* white = Solid({255, 255, 255, 255});
        for (const Glyphs& t : list.texts) {
            int x = static_cast<int>(t.x);
            for (char ch : t.text) {
                const OursDrawer::Glyph& g = glyphSource.GlyphOf(t.size, ch);
                // Borrows the cached glyph's pixels, whose rows must be g.w pixels long without
                // padding. The const_cast is only for the API's signature: as a mask the image is
                // read, not written.
                pixman_image_t* mask = pixman_image_create_bits(
                    PIXMAN_a8r8g8b8, g.w, g.h, const_cast<uint32_t*>(g.chain.image().pixels),
                    g.w * 4);
                pixman_image_composite32(PIXMAN_OP_OVER, white, mask, target, 0, 0, 0, 0, x,
                                         static_cast<int>(t.y), g.w, g.h);
                pixman_image_unref(mask);
                x += g.advance;
            }
        }
        pixman_image_unref(white);
    }
};

// With RONDO_COMPARE_DUMP=DIR each drawer's first frame is written to DIR/NAME.ppm, to see
// that all of them draw the same picture.
void Dump(const char* name, const uint32_t* pixels, int stride) {
    const char* dir = std::getenv("RONDO_COMPARE_DUMP");
    if (!dir) return;
    FILE* f = std::fopen((std::string(dir) + "/" + name + ".ppm").c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6 %d %d 255\n", WIDTH, HEIGHT);
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            // `stride` counts pixels, not bytes. The shifts pick the channels out of ARGB and drop
            // the alpha: 0xFF336699 is written as 33 66 99.
            const uint32_t p = pixels[y * stride + x];
            const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16),
                                          static_cast<unsigned char>(p >> 8),
                                          static_cast<unsigned char>(p)};
            std::fwrite(rgb, 1, 3, f);
        }
    std::fclose(f);
}

// Built on first use and shared by the engine benchmark and the list, so the scene's start-up is
// paid once per process.
benchsupport::RenderScene& Scene() {
    static benchsupport::RenderScene scene(true);
    return scene;
}
DisplayList& List() {
    // Filled on the first call and the same for all three drawers. Frames that BM_EngineFrame has
    // run before then decide where the trails and particles are. Being finished after the scene,
    // it is destroyed before it.
    static DisplayList list(Scene());
    return list;
}

// The engine's whole frame, as bench_render_frame's BM_RenderFrame.
void BM_EngineFrame(benchmark::State& state) {
    benchsupport::RenderScene& scene = Scene();
    for (auto _ : state) scene.engine.Frame(1.0 / 60);
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond);

void BM_RasterList(benchmark::State& state) {
    OursDrawer d;
    // This untimed draw builds the list, fills the glyph cache and grows the vertex buffers, so
    // the loop times drawing alone.
    d.Draw(List());
    Dump("raster", d.frame.data(), WIDTH);
    for (auto _ : state) d.Draw(List());
}
BENCHMARK(BM_RasterList)->Unit(benchmark::kMillisecond);

void BM_Cairo(benchmark::State& state) {
    CairoDrawer d;
    d.Draw(List());
    // cairo chooses its own row length in bytes; divided by 4 it becomes the pixel stride that
    // Dump expects.
    Dump("cairo", reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(d.surface)),
         cairo_image_surface_get_stride(d.surface) / 4);
    for (auto _ : state) d.Draw(List());
}
BENCHMARK(BM_Cairo)->Unit(benchmark::kMillisecond);

void BM_Pixman(benchmark::State& state) {
    PixmanDrawer d;
    // Drawn once outside the timing, which also renders the glyphs that later draws take from the
    // cache.
    d.Draw(List());
    Dump("pixman", d.frame.data(), WIDTH);
    for (auto _ : state) d.Draw(List());
}
BENCHMARK(BM_Pixman)->Unit(benchmark::kMillisecond);

void BM_Memset(benchmark::State& state) {
    std::vector<uint32_t> frame(WIDTH * HEIGHT);
    for (auto _ : state) {
        // Writes 1280 * 720 * 4 = 3686400 bytes, the least a drawer that touches each pixel once
        // has to write. The two calls after it keep the optimiser from dropping a store whose
        // result is never read.
        std::memset(frame.data(), 0, frame.size() * 4);
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Memset)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
