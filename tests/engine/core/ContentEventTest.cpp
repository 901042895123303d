// Events bound in content reach exactly the component and operation they name, whatever the
// engine's own operations on the object are called (the refusals are in ContentErrorTest).

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Content.h"
#include "support/EngineFixture.h"

using namespace engine;
using coretest::ConfigUser;
using coretest::Recorder;

namespace {

// A page with an operation of the same name as the game object's own, as the pause menu has.
class Page : public Behaviour {
    RONDO_OBJECT(Page, Behaviour)
public:
    std::vector<bool> shown;
    void SetActive(bool value) { shown.push_back(value); }
    static void Reflect(TypeBuilder& t) { t.Operation("SetActive", &Page::SetActive); }
};
RONDO_REGISTER(Page);

class ContentEventTest : public testsupport::EngineTest {
protected:
    // The one root object of a scene file with this text; the test fails on any error.
    GameObject& Load(const std::string& scene) {
        namespace fs = std::filesystem;
        fs::path dir = testsupport::PerTestPath("rondo-events");
        fs::create_directories(dir);
        std::ofstream(dir / "events.scene.json") << scene;
        AssetDatabase assets(dir.string());
        std::vector<std::string> errors;
        EXPECT_TRUE(ContentLoader::LoadSceneObjects(assets, "events.scene.json", roots, errors));
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_EQ(roots.size(), 1u);
        return *roots.front();
    }
    std::vector<std::unique_ptr<GameObject>> roots;
};

TEST_F(ContentEventTest, AComponentOperationNamedLikeTheObjectsOwnReachesTheComponent) {
    GameObject& menu = Load(R"({"objects": [{"id": 1, "name": "Menu", "components": [
        {"type": "Page"},
        {"type": "Recorder", "onPoke": [{"target": {"ref": 1}, "operation": "SetActive",
                                         "arg": false}]}]}]})");
    menu.GetComponent<Recorder>()->onPoke.Invoke();
    EXPECT_EQ(menu.GetComponent<Page>()->shown, std::vector<bool>{false});
    EXPECT_TRUE(menu.activeSelf()) << "the game object itself was switched off";
}

TEST_F(ContentEventTest, TheNamedComponentOrTheReferencedOneIsTheOnlyReceiver) {
    // Both components have SetEnabled (every Behaviour has it): the named one receives it.
    GameObject& go = Load(R"({"objects": [{"id": 1, "name": "Both", "components": [
        {"type": "ConfigUser"},
        {"type": "Recorder", "id": 2, "onPoke": [
            {"target": {"ref": 1}, "component": "ConfigUser", "operation": "SetEnabled",
             "arg": false},
            {"target": {"ref": 2}, "operation": "PokeBy", "arg": 3},
            {"target": {"ref": 1}, "component": "Behaviour", "operation": "Poke"}]}]}]})");
    auto* recorder = go.GetComponent<Recorder>();
    recorder->onPoke.Invoke();
    EXPECT_FALSE(go.GetComponent<ConfigUser>()->enabled());
    EXPECT_TRUE(recorder->enabled());
    EXPECT_EQ(recorder->pokes, 4) << "PokeBy 3 on the referenced component, then Poke";
}

TEST_F(ContentEventTest, ACloneCallsItsOwnComponent) {
    GameObject& original = Load(R"({"objects": [{"id": 1, "name": "Menu", "components": [
        {"type": "Page"},
        {"type": "Recorder", "onPoke": [{"target": {"ref": 1}, "operation": "SetActive",
                                         "arg": true}]}]}]})");
    GameObject& clone = Instantiate(original);
    clone.GetComponent<Recorder>()->onPoke.Invoke();
    EXPECT_EQ(clone.GetComponent<Page>()->shown, std::vector<bool>{true});
    EXPECT_TRUE(original.GetComponent<Page>()->shown.empty());
}

}  // namespace
