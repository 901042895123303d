#pragma once
// The benchmark frame at 1280 x 720 off screen: 500 sprites, 200 trails of 50 points and 2000
// particles (10 systems of 200), plus a line of world text and a small UI, drawn twice so that
// everything is warm. bench_render_frame times the engine drawing it; bench_render_compare
// draws the same pictures with cairo and pixman.

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIText.h"

namespace benchsupport {

using namespace engine;

struct RenderScene {
    explicit RenderScene(bool modules) : engine(Options(modules)) {
        std::string error;
        engine.Initialize(error);
        // Off screen only captured frames are drawn; this benchmark measures drawing.
        if (RenderSystem* rs = RenderSystem::Instance()) rs->SetDrawEveryFrame(true);
        engine::SceneManager::CreateScene("Bench");
        auto& cam = GameObject::Create("Camera").AddComponent<Camera>();
        cam.transform().SetPosition({0, 0, -10});
        const char* shapes[] = {"circle", "roundedSquare", "diamond", "triangle", "ring"};
        std::shared_ptr<Sprite> sprites[5];
        for (int i = 0; i < 5; ++i)
            sprites[i] = Sprite::FromShape(shapes[i], 48, Color::white(), 64);
        for (int i = 0; i < 500; ++i) {
            auto& go = GameObject::Create("Sprite");
            go.transform().SetPosition({-8.5f + static_cast<float>(i % 25) * 0.7f,
                                        -4.5f + static_cast<float>(i / 25) * 0.47f, 0});
            auto& r = go.AddComponent<SpriteRenderer>();
            spriteRenderers.push_back(&r);
            r.sprite = sprites[i % 5];
            r.color = Color(0.3f + 0.03f * static_cast<float>(i % 20), 0.5f, 0.8f);
            r.SetSortingOrder(i % 7);
        }
        for (int i = 0; i < 200; ++i) {
            auto& t = GameObject::Create("Trail").AddComponent<TrailRenderer>();
            trails.push_back(&t);
            t.time = 1e6f;  // the points stay: the frame draws all 50 of every trail
            t.emitting = false;
            t.startWidth = 0.2f;
            Vector3 pts[50];
            for (int k = 0; k < 50; ++k)
                pts[k] = {-8 + 0.32f * static_cast<float>(k),
                          -4.5f + 0.045f * static_cast<float>(i) +
                              0.2f * std::sin(0.4f * static_cast<float>(k)),
                          0};
            t.SetPositions(pts, 50);
        }
        for (int i = 0; i < 10; ++i) {
            auto& ps = GameObject::Create("Particles").AddComponent<ParticleSystem>();
            particles.push_back(&ps);
            ps.transform().SetPosition({-6 + 1.3f * static_cast<float>(i), 0, 0});
            ps.main.startLifetime = 1e6f;
            ps.main.startSpeed = MinMaxFloat(0.01f, 0.05f);
            ps.main.startSize = 0.15f;
            ps.emission.rateOverTime = 0;
            ps.SetMaterial(RenderMaterial::Additive);
            ps.Emit(200);
        }
        // A line of world text and a small UI, so the warm frame's count covers text and canvases.
        auto& text = GameObject::Create("Text").AddComponent<TextMesh>();
        worldText = &text;
        text.text = "Level 12\nsolved";
        auto& canvas = GameObject::Create("Canvas").AddComponent<Canvas>();
        auto& label = GameObject::Create("Label");
        label.transform().SetParent(&canvas.transform(), false);
        label.AddComponent<RectTransform>().sizeDelta = {300, 80};
        label.AddComponent<Image>().color = Color(0, 0, 0, 0.5f);
        auto& labelText = GameObject::Create("LabelText");
        labelText.transform().SetParent(&label.transform(), false);
        labelText.AddComponent<RectTransform>();
        labelText.AddComponent<UIText>().text = "Pause";
        engine.Frame(1.0 / 60);
        engine.Frame(1.0 / 60);
    }
    static EngineOptions Options(bool modules) {
        EngineOptions o;
        o.headless = true;
        o.installModules = modules;
        o.contentDir = RONDO_CONTENT_DIR;
        return o;
    }
    Engine engine;
    std::vector<SpriteRenderer*> spriteRenderers;
    std::vector<TrailRenderer*> trails;
    std::vector<ParticleSystem*> particles;
    TextMesh* worldText = nullptr;
};

}  // namespace benchsupport
