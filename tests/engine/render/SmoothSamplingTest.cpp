// Scaled pictures are smooth: a stretched gradient, an enlarged sprite and a rotated one match
// a 4 x 4-supersampled reference of the same picture (PSNR at least 40 dB), at 1280 x 720 and
// at 2560 x 1440; a fine pattern drawn much smaller reads as its average, not as moire. The
// content's shape recipes drawn large on a 2560 x 1440 window and a 3x phone keep edges as sharp
// as the ideal shape's.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RenderFixture.h"

#include "engine/core/Engine.h"
#include "engine/render/MipChain.h"
#include "engine/render/SoftwareRaster.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using engine::SoftwareRaster;

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int SUB = 4;  // supersamples per pixel and axis

struct Rgb {
    double r, g, b;
};

uint32_t Pack(Rgb c) {
    auto ch = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0) + 0.5); };
    return 0xFF000000u | (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
}

// A texture from a function of its texel, opaque, as the renderer keeps it (with its mip levels).
struct Texture {
    int width, height;
    std::vector<uint32_t> pixels;
    engine::MipChain chain;
    Texture(int w, int h, const std::function<Rgb(int, int)>& f) : width(w), height(h) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels.push_back(Pack(f(x, y)));
        chain.Assign(pixels.data(), w, h, SDL_PIXELFORMAT_ARGB8888, w * 4);
    }
    const SoftwareRaster::Image& image() const { return chain.image(); }
    // The picture between texel centres (texel i's centre at i + 0.5), edges repeated.
    Rgb At(double u, double v) const {
        u = std::clamp(u - 0.5, 0.0, width - 1.0);
        v = std::clamp(v - 0.5, 0.0, height - 1.0);
        const int x0 = std::min(static_cast<int>(u), width - 2),
                  y0 = std::min(static_cast<int>(v), height - 2);
        const double fx = u - x0, fy = v - y0;
        auto texel = [&](int x, int y, int shift) {
            return static_cast<double>((pixels[static_cast<size_t>(y * width + x)] >> shift) &
                                       0xFF);
        };
        auto channel = [&](int shift) {
            const double top = texel(x0, y0, shift) * (1 - fx) + texel(x0 + 1, y0, shift) * fx;
            const double bottom =
                texel(x0, y0 + 1, shift) * (1 - fx) + texel(x0 + 1, y0 + 1, shift) * fx;
            return top * (1 - fy) + bottom * fy;
        };
        return {channel(16), channel(8), channel(0)};
    }
};

const Rgb BACKGROUND{20, 30, 40};

// A soft blob that fades into the background at the texture's edges.
Texture Blob(int size) {
    return Texture(size, size, [size](int x, int y) {
        const double a = std::pow(std::sin(PI * x / (size - 1)), 2);
        const double b = std::pow(std::sin(PI * y / (size - 1)), 2);
        const double k = a * b;
        return Rgb{BACKGROUND.r + (250 - BACKGROUND.r) * k, BACKGROUND.g + (180 - BACKGROUND.g) * k,
                   BACKGROUND.b + (90 - BACKGROUND.b) * k * a};
    });
}

// PSNR against `reference` (a colour per point) of the pixels (0xRRGGBB from `pixel`) of
// [x0, x1) x [y0, y1) on every `step`-th row and column (a stair-step is many pixels wide).
double Psnr(const std::function<uint32_t(int, int)>& pixel, int width, int height, int x0, int y0,
            int x1, int y1, const std::function<Rgb(double, double)>& reference) {
    const int step = std::max(1, std::max(width, height) / 640);
    double squares = 0;
    long count = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, height); y += step)
        for (int x = std::max(x0, 0); x < std::min(x1, width); x += step) {
            Rgb sum{0, 0, 0};
            for (int j = 0; j < SUB; ++j)
                for (int i = 0; i < SUB; ++i) {
                    const Rgb c = reference(x + (i + 0.5) / SUB, y + (j + 0.5) / SUB);
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                }
            const uint32_t p = pixel(x, y);
            const double n = SUB * SUB;
            const double dr = ((p >> 16) & 0xFF) - sum.r / n, dg = ((p >> 8) & 0xFF) - sum.g / n,
                         db = (p & 0xFF) - sum.b / n;
            squares += dr * dr + dg * dg + db * db;
            count += 3;
        }
    const double mse = squares / static_cast<double>(count);
    return mse <= 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

struct Frame {
    int width, height;
    std::vector<uint32_t> pixels;
    SoftwareRaster raster;
    Frame(int w, int h)
        : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h)) {
        raster.SetTarget(pixels.data(), w, h, w);
        raster.Clear({20, 30, 40, 255});
    }
    double Psnr(int x0, int y0, int x1, int y1,
                const std::function<Rgb(double, double)>& reference) const {
        return ::Psnr([this](int x, int y) { return pixels[static_cast<size_t>(y * width + x)]; },
                      width, height, x0, y0, x1, y1, reference);
    }
};

struct SizeCase {
    int width, height;
};

class SmoothSampling : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SmoothSampling, StretchedGradientHasNoStairSteps) {
    const auto [w, h] = GetParam();
    Frame f(w, h);
    const Texture ramp(16, 2, [](int x, int) {
        const double g = 255.0 * x / 15;
        return Rgb{g, g, g};
    });
    const int band = h / 4;
    f.raster.CopyRect(ramp.image(), {0, 0, 16, 2},
                      {0, 0, static_cast<float>(w), static_cast<float>(band)}, {255, 255, 255, 255},
                      false, false, false);
    const double k = 16.0 / w;
    EXPECT_GE(f.Psnr(0, 0, w, band, [&](double x, double) { return ramp.At(x * k, 1); }), 40.0);
}

// Both ways a copy is made: resampled once and kept, and (for a picture too large to keep, or
// one without an id) sampled per pixel; enlarged, the two are the same pixels.
TEST_P(SmoothSampling, EnlargedSpriteIsSmooth) {
    const auto [w, h] = GetParam();
    const Texture blob = Blob(16);
    SoftwareRaster::Image once = blob.image();
    once.id = 0;
    const SoftwareRaster::Image* images[2] = {&blob.image(), &once};
    std::vector<uint32_t> kept;
    for (const SoftwareRaster::Image* image : images) {
        Frame f(w, h);
        // 16 texels over about half the frame's width and height: each covers many pixels.
        const int x0 = w / 16, y0 = h / 3, tw = w * 15 / 32, th = h / 2 + 3;
        f.raster.CopyRect(*image, {0, 0, 16, 16},
                          {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(tw),
                           static_cast<float>(th)},
                          {255, 255, 255, 255}, false, false, false);
        const double kx = 16.0 / tw, ky = 16.0 / th;
        EXPECT_GE(f.Psnr(x0, y0, x0 + tw, y0 + th,
                         [&](double x, double y) { return blob.At((x - x0) * kx, (y - y0) * ky); }),
                  40.0)
            << (image->id ? "kept" : "per pixel");
        if (image->id)
            kept = f.pixels;
        else
            EXPECT_TRUE(f.pixels == kept) << "the kept copy differs from the per-pixel one";
    }
}

TEST_P(SmoothSampling, RotatedSpriteIsSmooth) {
    const auto [w, h] = GetParam();
    Frame f(w, h);
    const Texture blob = Blob(12);
    const double cx = w * 0.75, cy = h * 0.5, half = h * 0.2, angle = PI / 6;
    const double c = std::cos(angle), s = std::sin(angle);
    // Corners of the square (u, v in 0..1), turned about its centre.
    auto place = [&](double u, double v) {
        const double lx = (2 * u - 1) * half, ly = (2 * v - 1) * half;
        return SDL_FPoint{static_cast<float>(cx + c * lx - s * ly),
                          static_cast<float>(cy + s * lx + c * ly)};
    };
    SDL_Vertex quad[4];
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
        quad[i] = {place(uv[i][0], uv[i][1]), {255, 255, 255, 255}, {uv[i][0], uv[i][1]}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    f.raster.Triangles(&blob.image(), quad, 4, indices, 6, false);
    auto reference = [&](double x, double y) {
        const double dx = x - cx, dy = y - cy;
        const double u = (c * dx + s * dy) / (2 * half) + 0.5,
                     v = (-s * dx + c * dy) / (2 * half) + 0.5;
        if (u < 0 || u > 1 || v < 0 || v > 1) return BACKGROUND;
        return blob.At(u * 12, v * 12);
    };
    const int r = static_cast<int>(half * 1.5);
    EXPECT_GE(f.Psnr(static_cast<int>(cx) - r, static_cast<int>(cy) - r, static_cast<int>(cx) + r,
                     static_cast<int>(cy) + r, reference),
              40.0);
}

INSTANTIATE_TEST_SUITE_P(Screens, SmoothSampling,
                         ::testing::Values(SizeCase{1280, 720}, SizeCase{2560, 1440}),
                         [](const auto& tp) {
                             return std::to_string(tp.param.width) + "x" +
                                    std::to_string(tp.param.height);
                         });

// A one-texel checkerboard drawn eight times smaller is even grey (its average), upright and
// turned, where sampling single texels would show black, white or moire.
TEST(SmallerPictures, FinePatternReducedReadsAsItsAverage) {
    const Texture board(256, 256, [](int x, int y) {
        const double v = (x + y) % 2 ? 255 : 0;
        return Rgb{v, v, v};
    });
    for (const bool turned : {false, true}) {
        Frame f(96, 96);
        if (turned) {
            SDL_Vertex quad[4];
            const float corner[4][2] = {{48, 8}, {88, 48}, {48, 88}, {8, 48}};  // 45 degrees
            const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int i = 0; i < 4; ++i)
                quad[i] = {
                    {corner[i][0], corner[i][1]}, {255, 255, 255, 255}, {uv[i][0], uv[i][1]}};
            const int indices[6] = {0, 1, 2, 0, 2, 3};
            f.raster.Triangles(&board.image(), quad, 4, indices, 6, false);
        } else {
            f.raster.CopyRect(board.image(), {0, 0, 256, 256}, {32, 32, 32, 32},
                              {255, 255, 255, 255}, false, false, false);
        }
        int worst = 0;
        for (int y = 40; y < 56; ++y)
            for (int x = 40; x < 56; ++x)
                worst = std::max(
                    worst,
                    std::abs(static_cast<int>(f.pixels[static_cast<size_t>(y * 96 + x)] & 0xFF) -
                             128));
        EXPECT_LE(worst, 8) << (turned ? "turned" : "upright");
    }
}

// The content's recipes as the title, the calibration page and the levels draw them, large: each
// against the ideal shape at the size it is drawn (the recipe's geometry, one recipe pixel of
// margin, supersampled). A small picture scaled up has edges several pixels wide and fails; a glow,
// which has no edge, is drawn from its own size and still matches.
struct RecipeCase {
    const char* name;
    const char* recipe;
    float width, height;  // drawn, as parts of the screen's shorter side
    float degrees;        // turned (drawn as triangles, sampled from a mip level)
    bool ui;              // an Image on a canvas, as buttons are drawn
    // The ideal shape's cover at a point relative to the middle, in recipe pixels, y up: 0 or 1
    // for an edge, in between for a glow.
    std::function<double(double, double, double half)> cover;
};

bool InsideBox(double x, double y, double half, double radius) {
    const double qx = std::abs(x) - half + radius, qy = std::abs(y) - half + radius;
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) <=
           radius;
}

const RecipeCase RECIPES[] = {
    {"CalibrationCircle", "sprites/circle.sprite.json", 0.4f, 0.4f, 0, false,
     [](double x, double y, double half) { return std::hypot(x, y) <= half; }},
    {"BackgroundRing", "transition/BorderRing.sprite.json", 0.9f, 0.9f, 0, false,
     [](double x, double y, double half) {
         const double d = std::hypot(x, y);
         return d <= half && d >= half * 0.75;
     }},
    {"TurnedDiamond", "sprites/diamond.sprite.json", 0.6f, 0.6f, 30, false,
     [](double x, double y, double half) { return std::abs(x) + std::abs(y) <= half; }},
    {"Button", "sprites/roundedSquare.sprite.json", 0.4f, 0.1f, 0, true,
     [](double x, double y, double half) { return InsideBox(x, y, half, half * 0.25); }},
    // A glow has no edge: its own 64 px, enlarged, is as smooth as the ideal one.
    {"TitleGlow", "sprites/softGlow.sprite.json", 0.9f, 0.45f, 0, false,
     [](double x, double y, double half) {
         const double f = std::clamp(1 - std::hypot(x, y) / half, 0.0, 1.0);
         return f * f * (3 - 2 * f);
     }},
};

class LargeRecipes : public rendertest::RenderTest,
                     public ::testing::WithParamInterface<SizeCase> {};

TEST_P(LargeRecipes, MatchTheIdealShapeAtTheirDrawnSize) {
    const auto [w, h] = GetParam();
    auto& render = *engine::RenderSystem::Instance();
    render.SetResolution(w, h);
    // 64 screen pixels a world unit: every size below is a whole number of pixels, exactly.
    MakeCamera(engine::Color(20 / 255.0f, 30 / 255.0f, 40 / 255.0f), static_cast<float>(h) / 128);
    const Rgb ink{250, 180, 90};
    const engine::Color tint(250 / 255.0f, 180 / 255.0f, 90 / 255.0f);
    for (const RecipeCase& c : RECIPES) {
        SCOPED_TRACE(c.name);
        auto sprite = eng().assets().Load<engine::Sprite>(c.recipe);
        ASSERT_TRUE(sprite);
        const double side = sprite->rect().width;  // a square recipe
        const int shorter = std::min(w, h);
        auto even = [&](float part) {
            return 2 * static_cast<int>(std::lround(part * static_cast<float>(shorter) / 2));
        };
        const int dw = even(c.width), dh = even(c.height);
        engine::GameObject* shown = nullptr;
        if (c.ui) {
            auto& canvas = engine::GameObject::Create("Canvas");
            canvas.AddComponent<engine::Canvas>().referenceResolution = {static_cast<float>(w),
                                                                         static_cast<float>(h)};
            auto& button = engine::GameObject::Create("Button");
            button.transform().SetParent(&canvas.transform(), false);
            button.AddComponent<engine::RectTransform>().sizeDelta = {static_cast<float>(dw),
                                                                      static_cast<float>(dh)};
            auto& image = button.AddComponent<engine::Image>();
            image.sprite = sprite;
            image.color = tint;
            shown = &canvas;
        } else {
            auto& go = engine::GameObject::Create(c.name);
            go.transform().SetLocalScale({static_cast<float>(dw) / 64 / sprite->worldSize().x,
                                          static_cast<float>(dh) / 64 / sprite->worldSize().y, 1});
            go.transform().SetEulerAngles({0, 0, c.degrees});
            auto& r = go.AddComponent<engine::SpriteRenderer>();
            r.sprite = sprite;
            r.color = tint;
            shown = &go;
        }
        Step();
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(render.ReadFrame(rgba));
        const double angle = c.degrees * PI / 180, cosA = std::cos(angle), sinA = std::sin(angle);
        const double half = side / 2 - 1;
        auto reference = [&](double x, double y) {
            // Screen (y down) to the recipe's pixels about its middle, turned back.
            const double sx = x - w / 2.0, sy = h / 2.0 - y;
            const double lx = cosA * sx + sinA * sy, ly = -sinA * sx + cosA * sy;
            const double k = c.cover(lx * side / dw, ly * side / dh, half);
            return Rgb{BACKGROUND.r + (ink.r - BACKGROUND.r) * k,
                       BACKGROUND.g + (ink.g - BACKGROUND.g) * k,
                       BACKGROUND.b + (ink.b - BACKGROUND.b) * k};
        };
        auto pixel = [&](int x, int y) {
            const uint8_t* p =
                &rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) *
                      4];
            return static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
        };
        const int reach = static_cast<int>(std::max(dw, dh) * 0.55);
        EXPECT_GE(Psnr(pixel, w, h, w / 2 - reach, h / 2 - reach, w / 2 + reach, h / 2 + reach,
                       reference),
                  40.0);
        engine::DestroyImmediate(shown);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, LargeRecipes,
                         ::testing::Values(SizeCase{2560, 1440}, SizeCase{1170, 2532}),
                         [](const auto& tp) {
                             return std::to_string(tp.param.width) + "x" +
                                    std::to_string(tp.param.height);
                         });

}  // namespace
