// The pieces the player moves, on the shipped templates: 16 sliders going back and forth along
// their rails (each tapped again as it arrives) and one character dragged to and fro over a row
// of spots, marking them as it goes. The cost of one frame (one fixed step) and the heap
// allocations per frame once warm, counted at malloc; the claim is 0.

#include <atomic>
#include <cstdlib>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "Game/Audio/SoundManager.h"
#include "Game/Pieces/Character.h"
#include "Game/Pieces/Slider.h"
#include "Game/Pieces/Spot.h"
#include "Game/Timing/FollowAligned.h"
#include "Game/Timing/GridAligned.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/input/ScreenMapping.h"

#include "AllocationCounter.h"
#include "BenchEngine.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

constexpr int SLIDERS = 16;
constexpr int SPOTS = 6;

struct Board {
    std::unique_ptr<engine::Engine> engine;
    std::vector<Slider*> sliders;
    Character* character = nullptr;
    int frame = 0;
    long long slides = 0;  // slides set off (a slider is tapped again as it arrives)
    long long marks = 0;   // changes of the character's drop target
    Spot* lastTarget = nullptr;

    Board() {
        engine::EngineOptions o;
        o.contentDir = RONDO_CONTENT_DIR;
        engine = benchsupport::StartEngine(o);
        auto slider = engine->assets().Load<engine::Prefab>("prefabs/Slider.prefab.json");
        auto character = engine->assets().Load<engine::Prefab>("prefabs/Character.prefab.json");
        auto spot = engine->assets().Load<engine::Prefab>("prefabs/Spot.prefab.json");
        if (!slider || !character || !spot) std::abort();
        // The pieces' notes and sounds go through the level's sound manager.
        GameObject& soundsObject = GameObject::Create("Sounds");
        soundsObject.SetActive(false);
        auto& sounds = soundsObject.AddComponent<SoundManager>();
        sounds.templatePrefab = engine->assets().Load<engine::Prefab>("prefabs/Voice.prefab.json");
        sounds.config = engine->assets().Load<RhythmConfig>("levels/level1/Rhythm.rhythm.json");
        soundsObject.SetActive(true);
        // One horizontal rail of six cells a row; the sliders start at their left ends.
        for (int i = 0; i < SLIDERS; ++i) {
            const float y = static_cast<float>(i) + 0.5f;
            GameObject& rail = GameObject::Create("Rail");
            rail.transform().SetPosition({3, y, 0});
            auto& grid = rail.AddComponent<GridAligned>();
            for (float x : {0.5f, 5.5f}) {
                GameObject& end = GameObject::Create("End");
                end.transform().SetParent(&rail.transform(), false);
                end.transform().SetPosition({x, y, 0});
                auto& follow = end.AddComponent<FollowAligned>();
                follow.follow = &grid;
                follow.alignment = FollowAligned::Mode::Horizontal;
            }
            GameObject& s = engine::Instantiate(slider->root(), Vector3(0.5f, y, 0),
                                                engine::Quaternion::identity(), &rail.transform());
            auto* follow = s.GetComponent<FollowAligned>();
            auto* piece = s.GetComponent<Slider>();
            if (!follow || !piece) std::abort();
            follow->follow = &grid;
            sliders.push_back(piece);
        }
        for (int i = 0; i < SPOTS; ++i)
            engine::Instantiate(spot->root(), Vector3(10.5f + static_cast<float>(i), 0.5f, 0.1f),
                                engine::Quaternion::identity());
        this->character = engine::Instantiate(character->root(), Vector3(9.5f, 0.5f, 0),
                                              engine::Quaternion::identity())
                              .GetComponent<Character>();
        if (!this->character) std::abort();
        Frame();
        engine::PointerEventData down = Pointer(9.5f);
        this->character->OnPointerDown(down);
    }

    static engine::PointerEventData Pointer(float x) {
        engine::PointerEventData e;
        e.pointerId = 0;
        e.position = engine::ScreenMapping::Main().WorldToScreenPoint({x, 0.5f, 0});
        e.pressEventCamera = &engine::ScreenMapping::Main();
        return e;
    }

    void Frame() {
        ++frame;
        engine::PointerEventData tap;
        for (Slider* s : sliders)
            if (!s->IsSliding()) {
                s->OnPointerClick(tap);
                ++slides;
            }
        // The finger sweeps over the spots and back every 2 s.
        float phase = static_cast<float>(frame % 100) / 50.0f;
        float x = 9.5f + static_cast<float>(SPOTS) * (phase < 1 ? phase : 2 - phase);
        engine::PointerEventData drag = Pointer(x);
        character->OnDrag(drag);
        engine->Frame(engine::Time::fixedDeltaTime());
        if (character->highlightedSpot.get() != lastTarget) {
            lastTarget = character->highlightedSpot.get();
            ++marks;
        }
    }
};

void BM_FrameMovingPieces(benchmark::State& state) {
    Board board;
    for (int i = 0; i < 300; ++i) board.Frame();  // warm: every slide and every spot seen
    long long before = benchsupport::allocations.load();
    long long frames = 0, slides = board.slides, marks = board.marks;
    for (auto _ : state) {
        board.Frame();
        ++frames;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(benchsupport::allocations.load() - before) /
                           static_cast<double>(frames));
    state.counters["slides/s"] =
        static_cast<double>(board.slides - slides) / (static_cast<double>(frames) * 0.02);
    state.counters["marks/s"] =
        static_cast<double>(board.marks - marks) / (static_cast<double>(frames) * 0.02);
}
BENCHMARK(BM_FrameMovingPieces)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
