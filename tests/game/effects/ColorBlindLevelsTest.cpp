// Colour-blind mode on every level of the build list: the frame is read in greyscale, and every
// coloured piece on show (balls, emitters, goals, separators, totem slices, characters, spots)
// is told apart from the other colours by the shape of its symbol alone.

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Game/Balls/Ball.h"
#include "Game/Balls/Emitter.h"
#include "Game/Balls/EmitterManager.h"
#include "Game/Effects/ColorSymbol.h"
#include "Game/Pieces/Character.h"
#include "Game/Pieces/Spot.h"
#include "UI/PlayerOptions.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

constexpr std::array<ColorType, 3> COLORS = {ColorType::Red, ColorType::Orange, ColorType::Black};

float Grey(Color c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

// A w x h mask over `rect` (screen pixels, y down) of the symbol's sprite: inside where alpha
// passes one half, read between texels as the renderer filters it.
std::vector<bool> SpriteMask(const Sprite& s, int w, int h) {
    std::vector<bool> m(static_cast<size_t>(w * h));
    const Rect r = s.rect();
    const Texture2D& t = *s.texture();
    auto alpha = [&](int x, int y) {
        return t
            .GetPixel(std::clamp(x, static_cast<int>(r.x), static_cast<int>(r.xMax()) - 1),
                      std::clamp(y, static_cast<int>(r.y), static_cast<int>(r.yMax()) - 1))
            .a;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u =
                r.x + (static_cast<float>(x) + 0.5f) * r.width / static_cast<float>(w) - 0.5f;
            const float v =
                r.y + (static_cast<float>(y) + 0.5f) * r.height / static_cast<float>(h) - 0.5f;
            const int tx = static_cast<int>(std::floor(u)), ty = static_cast<int>(std::floor(v));
            const float fx = u - static_cast<float>(tx), fy = v - static_cast<float>(ty);
            const float a = (alpha(tx, ty) * (1 - fx) + alpha(tx + 1, ty) * fx) * (1 - fy) +
                            (alpha(tx, ty + 1) * (1 - fx) + alpha(tx + 1, ty + 1) * fx) * fy;
            m[static_cast<size_t>(y * w + x)] = a > 0.5f;
        }
    return m;
}

// The part of `mask` joined (4-neighbours) to its set pixel nearest the centre: bright parts of
// other pieces that reach into the rectangle are not the symbol.
std::vector<bool> CentralShape(const std::vector<bool>& mask, int w, int h) {
    int seed = -1, bestDistance = w * w + h * h + 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int d = (2 * x - w) * (2 * x - w) + (2 * y - h) * (2 * y - h);
            if (mask[static_cast<size_t>(y * w + x)] && d < bestDistance) {
                bestDistance = d;
                seed = y * w + x;
            }
        }
    std::vector<bool> out(mask.size());
    if (seed < 0) return out;
    std::vector<int> todo{seed};
    out[static_cast<size_t>(seed)] = true;
    while (!todo.empty()) {
        const int at = todo.back();
        todo.pop_back();
        const int x = at % w, y = at / w;
        const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& n : next) {
            if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
            const size_t i = static_cast<size_t>(n[1] * w + n[0]);
            if (mask[i] && !out[i]) {
                out[i] = true;
                todo.push_back(static_cast<int>(i));
            }
        }
    }
    return out;
}

double IoU(const std::vector<bool>& a, const std::vector<bool>& b) {
    int both = 0, either = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    return either ? static_cast<double>(both) / either : 0;
}

std::vector<std::string> Levels() {
    std::ifstream in(std::string(RONDO_CONTENT_DIR) + "/build.json");
    nlohmann::json build = nlohmann::json::parse(in);
    std::vector<std::string> out;
    for (const auto& p : build["scenes"]) {
        std::string name = p.get<std::string>();
        name = name.substr(name.rfind('/') + 1);
        name = name.substr(0, name.find('.'));
        if (name.rfind("Level", 0) == 0) out.push_back(name);
    }
    return out;
}

class ColorBlindLevels : public testsupport::EngineTest,
                         public ::testing::WithParamInterface<std::string> {};

TEST_P(ColorBlindLevels, EveryColouredPieceIsToldApartBySymbolInGreyscale) {
    const std::string level = GetParam();
    auto options = testsupport::TestOptions(true, RONDO_CONTENT_DIR);
    options.dataDir = testsupport::PerTestPath("data").string();
    std::filesystem::remove_all(options.dataDir);
    const std::string demo = std::string(RONDO_CONTENT_DIR) + "/demos/" + level + ".input.json";
    if (std::filesystem::exists(demo)) options.inputFile = demo;
    Start(options);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(SceneManager::LoadSceneFromPath("scenes/" + level + ".scene.json").IsValid());
    ASSERT_TRUE(SceneManager::LoadScene("Meta").IsValid());
    RunUntil(0.2);
    ASSERT_NE(PlayerOptions::Instance(), nullptr);
    PlayerOptions::Instance()->SetColorBlind(true);
    // Balls out and pieces lit: the picture is taken at one moment of the emission cadence
    // whatever the level's tempo, a little after the first emission from 4 s on (7.5 % of the
    // interval: the balls just sent have cleared their emitters, whose pulse has barely begun).
    // Other moments catch a swelling emitter or a ball half over a symbol, which read poorly.
    double at = 4.0;
    if (const EmitterManager* emitters = EmitterManager::Instance(); emitters && emitters->config) {
        const double step = emitters->config->Interval();
        const double origin = emitters->config->metronome.Origin();
        at = origin + (std::ceil((at - origin) / step - 1e-9) + 0.075) * step;
    }
    RunUntil(at);
    RenderSystem::Instance()->SetDrawEveryFrame(true);
    Step();
    const Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);

    struct Rectangle {
        int x0, y0, x1, y1;
        bool Meets(const Rectangle& o) const {
            return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1;
        }
    };
    struct Shown {
        ColorSymbol* piece;
        int x0, y0, x1, y1;
        Rectangle outer;  // the symbol with its outline
    };
    auto onScreen = [&](const Bounds& b) {
        Vector2 lo = camera->WorldToScreenPoint(b.min()), hi = camera->WorldToScreenPoint(b.max());
        return Rectangle{
            static_cast<int>(std::min(lo.x, hi.x)), static_cast<int>(std::min(lo.y, hi.y)),
            static_cast<int>(std::max(lo.x, hi.x)), static_cast<int>(std::max(lo.y, hi.y))};
    };
    std::vector<Shown> shown;
    for (int i = 0; i < SceneManager::sceneCount(); ++i) {
        std::vector<GameObject*> roots;
        SceneManager::GetSceneAt(i).GetRootGameObjects(roots);
        for (GameObject* root : roots) {
            std::vector<ColorSymbol*> symbols;
            root->GetComponentsInChildren(symbols);
            for (ColorSymbol* s : symbols) {
                if (!s->gameObject().activeInHierarchy() || s->Shown() == ColorType::White)
                    continue;
                SpriteRenderer* r = s->symbol.get();
                ASSERT_NE(r, nullptr) << s->gameObject().name();
                const Bounds b = r->bounds();
                // An emitter's arrow and a character's face are at their centre: the symbol
                // keeps clear of it (its outline too).
                if (s->GetComponent<Emitter>() || s->GetComponent<Character>()) {
                    const Vector3 c = s->transform().position();
                    const Bounds o = s->outline ? s->outline->bounds() : b;
                    EXPECT_FALSE(c.x > o.min().x && c.x < o.max().x && c.y > o.min().y &&
                                 c.y < o.max().y)
                        << level << ": the symbol of " << s->gameObject().name()
                        << " covers its centre";
                }
                const Rectangle inner = onScreen(b);
                Shown v{s,        inner.x0, inner.y0,
                        inner.x1, inner.y1, s->outline ? onScreen(s->outline->bounds()) : inner};
                if (v.x1 - v.x0 < 8 || v.x0 < 0 || v.y0 < 0 ||
                    v.x1 >= RenderSystem::Instance()->width() ||
                    v.y1 >= RenderSystem::Instance()->height())
                    continue;  // too small to read yet (a slice growing), or off screen
                shown.push_back(v);
            }
        }
    }
    // What spoils a reading: a ball anywhere near, shown or just caught (a goal then flashes
    // under it), and an emitter's arrow (a ball leaving it is over it).
    std::vector<std::pair<const ColorSymbol*, Rectangle>> busy;
    for (int i = 0; i < SceneManager::sceneCount(); ++i) {
        std::vector<GameObject*> roots;
        SceneManager::GetSceneAt(i).GetRootGameObjects(roots);
        for (GameObject* root : roots) {
            std::vector<ColorSymbol*> symbols;
            root->GetComponentsInChildren(symbols);
            for (ColorSymbol* s : symbols) {
                const Vector3 c = s->transform().position();
                if (s->GetComponent<Ball>() && s->outline)
                    busy.emplace_back(s, onScreen(s->outline->bounds()));
                else if (s->GetComponent<Emitter>())
                    busy.emplace_back(s, onScreen(Bounds{{c.x, c.y, 0}, {0.3f, 0.3f, 0}}));
            }
        }
    }
    // Symbols that another one or a busy place overlaps, outline included, are not read.
    auto overlaps = [&](const Shown& a) {
        const Rectangle read{a.x0, a.y0, a.x1, a.y1};
        return std::any_of(shown.begin(), shown.end(),
                           [&](const Shown& b) { return &a != &b && read.Meets(b.outer); }) ||
               std::any_of(busy.begin(), busy.end(), [&](const auto& b) {
                   return b.first != a.piece && read.Meets(b.second);
               });
    };
    std::map<ColorType, int> read;
    for (const Shown& v : shown) {
        if (overlaps(v)) continue;
        const int w = v.x1 - v.x0 + 1, h = v.y1 - v.y0 + 1;
        std::vector<float> grey(static_cast<size_t>(w * h));
        float lo = 1, hi = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float g = Grey(RenderSystem::Instance()->ReadPixel(v.x0 + x, v.y0 + y));
                grey[static_cast<size_t>(y * w + x)] = g;
                lo = std::min(lo, g);
                hi = std::max(hi, g);
            }
        std::vector<bool> mask(grey.size());
        // The symbol is the brightest thing there: white over its dark outline, its filtered edge
        // cut a little past the middle of the ramp.
        for (size_t i = 0; i < grey.size(); ++i) mask[i] = grey[i] > lo + 0.7f * (hi - lo);
        mask = CentralShape(mask, w, h);
        ColorType best = ColorType::White;
        double bestIoU = -1, second = -1;
        for (ColorType c : COLORS) {
            const auto& sprite = v.piece->SymbolFor(c);
            ASSERT_TRUE(sprite);
            double iou = IoU(mask, SpriteMask(*sprite, w, h));
            if (iou > bestIoU) {
                second = bestIoU;
                bestIoU = iou;
                best = c;
            } else {
                second = std::max(second, iou);
            }
        }
        const std::string name = v.piece->gameObject().name();
        std::string art;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) art += mask[static_cast<size_t>(y * w + x)] ? '#' : '.';
            art += '\n';
        }
        EXPECT_EQ(best, v.piece->Shown()) << level << ": " << name << " reads as another colour\n"
                                          << art;
        EXPECT_GT(bestIoU - second, 0.05) << level << ": " << name << " is not clearly one symbol\n"
                                          << art;
        ++read[v.piece->Shown()];
    }
    int total = 0;
    for (auto& [c, n] : read) total += n;
    EXPECT_GE(total, 2) << level << ": too few coloured pieces were read";

    // A ball back in its pool (caught, or at the end of its life) stays where it was, its body
    // hidden: its symbol must go too, or it stays on the board.
    for (int i = 0; i < SceneManager::sceneCount(); ++i) {
        std::vector<GameObject*> roots;
        SceneManager::GetSceneAt(i).GetRootGameObjects(roots);
        for (GameObject* root : roots) {
            std::vector<Ball*> balls;
            root->GetComponentsInChildren(balls);
            for (Ball* ball : balls) {
                const ColorSymbol* symbol = ball->GetComponent<ColorSymbol>();
                if (ball->enabled() || !symbol || !symbol->symbol) continue;
                EXPECT_FALSE(symbol->symbol->enabled())
                    << level << ": " << ball->gameObject().name() << " is in its pool";
            }
        }
    }

    // Switched off: no symbol is left on show.
    PlayerOptions::Instance()->SetColorBlind(false);
    Step();
    for (const Shown& v : shown) EXPECT_EQ(v.piece->Shown(), ColorType::White);
    for (const Shown& v : shown) EXPECT_FALSE(v.piece->symbol->enabled());
}

INSTANTIATE_TEST_SUITE_P(Shipped, ColorBlindLevels, ::testing::ValuesIn(Levels()),
                         [](const auto& param) { return param.param; });

}  // namespace
