#pragma once
// Components, state behaviours and a fixture for the animation tests: content is written to a
// scratch content folder and loaded through the real asset database.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/AnimationTargets.h"
#include "engine/anim/Animator.h"
#include "engine/core/Content.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

namespace animtest {

inline std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// A sprite asset stand-in, so sprite tracks have something to load.
class TestSprite : public engine::Asset {
    RONDO_OBJECT(TestSprite, engine::Asset)
};

// Receives animation events and stands in for a renderer's colour and sprite.
class Receiver : public engine::Behaviour,
                 public engine::IAnimatedColor,
                 public engine::IAnimatedSprite {
    RONDO_OBJECT(Receiver, engine::Behaviour)
public:
    int hits = 0;
    std::vector<double> hitTimes;  // animator's normalised time of layer 0 at each hit
    int stage = -1;
    engine::Color color = engine::Color::white();
    std::shared_ptr<engine::Asset> sprite;

    void Hit();
    void SetStage(int value) { stage = value; }
    engine::Color GetAnimatedColor() const override { return color; }
    void SetAnimatedColor(const engine::Color& c) override { color = c; }
    void SetAnimatedSprite(const std::shared_ptr<engine::Asset>& s) override { sprite = s; }

    static void Reflect(engine::TypeBuilder& t) {
        t.Operation("Hit", &Receiver::Hit);
        t.Operation("SetStage", &Receiver::SetStage);
    }
};

// Writes "<tag>.<callback>@<layer>" for each callback into Log().
class Recording : public engine::StateMachineBehaviour {
    RONDO_OBJECT(Recording, engine::StateMachineBehaviour)
public:
    std::string tag = "?";
    int updates = 0;
    engine::Animator* lastAnimator = nullptr;

    void OnStateEnter(engine::Animator& a, const engine::AnimatorStateInfo& s, int layer) override;
    void OnStateUpdate(engine::Animator& a, const engine::AnimatorStateInfo& s, int layer) override;
    void OnStateExit(engine::Animator& a, const engine::AnimatorStateInfo& s, int layer) override;
    static void Reflect(engine::TypeBuilder& t) { t.Field("tag", &Recording::tag); }
};

// Gives the animator's object a new component on its first entry, as a music section adds
// its audio sources.
class SourceAdder : public engine::StateMachineBehaviour {
    RONDO_OBJECT(SourceAdder, engine::StateMachineBehaviour)
public:
    engine::Ref<Receiver> added;
    void OnStateEnter(engine::Animator& a, const engine::AnimatorStateInfo& s, int layer) override;
};

class AnimTest : public testsupport::EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes `text` to `path` under the scratch content folder.
    void Write(const std::string& path, const std::string& text);
    // Writes and loads an asset; `errors` receives the load errors.
    template <class T>
    std::shared_ptr<T> Load(const std::string& path, const std::string& text,
                            std::vector<std::string>& errors) {
        Write(path, text);
        return eng().assets().Load<T>(path, &errors);
    }
    // Writes and loads an asset that must load without errors.
    template <class T>
    std::shared_ptr<T> LoadClean(const std::string& path, const std::string& text) {
        std::vector<std::string> errors;
        auto asset = Load<T>(path, text, errors);
        EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
        EXPECT_TRUE(asset) << path;
        return asset;
    }
    engine::Animator& MakeAnimator(std::shared_ptr<engine::AnimatorController> controller,
                                   const std::string& name = "Animated");
    // Frames of 1/60 s for `seconds` of unscaled time.
    void Run(double seconds);
    static int StateOf(const engine::Animator& a, int layer = 0) {
        return a.GetCurrentAnimatorStateInfo(layer).shortNameHash;
    }
    static int Hash(const char* name) { return engine::StringToHash(name); }

    std::filesystem::path dir_;
};

}  // namespace animtest
