/*
 * Gives the core tests components and an asset with known fields, so that what the engine calls
 * and what it reads from content can be compared exactly. The callbacks of Recorder append its tag
 * and the callback name to the list behind Calls, in the order the engine makes them. Tuning and
 * Mood sit inside TestConfig, and ConfigUser holds such an asset; the Reflect functions tell the
 * engine which members it may fill.
 */
#pragma once
// Test components that write every callback they receive into one shared log.

#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/ContentEvent.h"
#include "engine/core/GameObject.h"

namespace coretest {

// The static inside an inline function is one list for the whole program, so entries outlive an
// engine and a test has to clear it before counting.
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

class Recorder : public engine::Behaviour {
    RONDO_OBJECT(Recorder, engine::Behaviour)
public:
    std::string tag = "r";
    int fixedSteps = 0;
    engine::Ref<engine::Transform> target;
    engine::Ref<Recorder> peer;
    std::vector<engine::Ref<engine::GameObject>> others;
    engine::ContentEvent onPoke;
    int pokes = 0;

    void Awake() override { Calls().push_back(tag + ".Awake"); }
    void OnEnable() override { Calls().push_back(tag + ".OnEnable"); }
    void OnDisable() override { Calls().push_back(tag + ".OnDisable"); }
    void Start() override { Calls().push_back(tag + ".Start"); }
    void Update() override { Calls().push_back(tag + ".Update"); }
    void LateUpdate() override { Calls().push_back(tag + ".LateUpdate"); }
    void FixedUpdate() override {
        ++fixedSteps;
        Calls().push_back(tag + ".FixedUpdate");
    }
    void OnDestroy() override { Calls().push_back(tag + ".OnDestroy"); }
    void OnApplicationFocus(bool f) override {
        Calls().push_back(tag + (f ? ".Focus" : ".Unfocus"));
    }
    void Poke() { ++pokes; }
    void PokeBy(int n) { pokes += n; }

    static void Reflect(engine::TypeBuilder& t) {
        t.Field("tag", &Recorder::tag)
            .Field("target", &Recorder::target)
            .Field("peer", &Recorder::peer)
            .Field("others", &Recorder::others)
            .Field("onPoke", &Recorder::onPoke);
        // Operations are what an event in content can call by name; pokes then holds the sum, 1
        // per Poke plus n per PokeBy.
        t.Operation("Poke", &Recorder::Poke).Operation("PokeBy", &Recorder::PokeBy);
    }
};

struct Tuning {
    float gain = 1;
    std::vector<int> steps;
    static void Reflect(engine::StructBuilder<Tuning>& b) {
        b.Field("gain", &Tuning::gain).Field("steps", &Tuning::steps);
    }
};

enum class Mood { Calm = 0, Lively = 1 };

class TestConfig : public engine::Asset {
    RONDO_OBJECT(TestConfig, engine::Asset)
public:
    double bpm = 120;
    Mood mood = Mood::Calm;
    Tuning tuning;
    std::shared_ptr<TestConfig> fallback;
    // Counts per object, so a value above 1 would show one asset going through loading twice.
    int afterLoadCalls = 0;
    void OnAfterLoad() override { ++afterLoadCalls; }
    static void Reflect(engine::TypeBuilder& t) {
        t.Field("bpm", &TestConfig::bpm)
            .Field("mood", &TestConfig::mood)
            .Field("tuning", &TestConfig::tuning);
        t.Field("fallback", &TestConfig::fallback);
    }
};

class ConfigUser : public engine::Behaviour {
    RONDO_OBJECT(ConfigUser, engine::Behaviour)
public:
    std::shared_ptr<TestConfig> config;
    static void Reflect(engine::TypeBuilder& t) { t.Field("config", &ConfigUser::config); }
};

}  // namespace coretest

// Pairs each Mood with its name as text; a new enumerator needs a row here too. The table is
// static, so the returned pointer stays valid.
template <>
struct engine::EnumNames<coretest::Mood> {
    static const std::vector<std::pair<const char*, coretest::Mood>>* Table() {
        static const std::vector<std::pair<const char*, coretest::Mood>> t = {
            {"Calm", coretest::Mood::Calm}, {"Lively", coretest::Mood::Lively}};
        return &t;
    }
};
