/*
 * Drives a pool that clones Voice components from a template, and checks the objects that Get()
 * hands out and Put() takes back. For the fixture tests, a template and a pool are built in a
 * running engine; each test sets the pool's public fields, then calls Get() and Put(). Where
 * objects or the pool are destroyed, Step() runs a frame before the outcome is checked. The last
 * test needs no fixture: it reads the pool from JSON and looks at the template field after the
 * loader's fixups have run.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/pools/PoolTypes.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace {

using engine::GameObject;
using engine::Ref;

class SceneObjectPoolTest : public testsupport::EngineTest {
protected:
    // The template gets a pose that no request asks for, so a clone that merely kept it would fail
    // the placement checks: z is 3 where 0 is expected, and the rotation is 30 degrees where
    // identity is expected.
    void SetUp() override {
        EngineTest::SetUp();
        GameObject& t = GameObject::Create("Voice");
        t.transform().SetPosition({7, 7, 3});
        t.transform().SetRotation(engine::Quaternion::AngleAxis(30, {0, 0, 1}));
        templ = &t.AddComponent<Voice>();
        pool = &GameObject::Create("Voices").AddComponent<VoicePool>();
        pool->templateObject = templ;
    }
    // Both pointers refer to components that belong to their game objects, so the fixture does not
    // delete them. `pool` must not be used once a test has destroyed its object.
    Voice* templ = nullptr;
    VoicePool* pool = nullptr;
};

TEST_F(SceneObjectPoolTest, ClonesAreNamedPlacedAndHandedOutDisabled) {
    // A request carries a 2D position, and the clone lands at z = 0 rather than at the template's
    // 3. The number in the name counts created clones from 0.
    Voice* a = pool->Get(Request({1.5f, -2}));
    Voice* b = pool->Get(Request({0, 0}));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->gameObject().name(), "Voice 0");
    EXPECT_EQ(b->gameObject().name(), "Voice 1");
    // Only the component is disabled; its game object is already active in the scene. Whoever
    // calls Get() has to enable the component.
    EXPECT_FALSE(a->enabled());
    EXPECT_TRUE(a->gameObject().activeInHierarchy());
    EXPECT_EQ(a->transform().position(), (engine::Vector3{1.5f, -2, 0}));
    EXPECT_EQ(a->transform().rotation(), engine::Quaternion::identity());
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_EQ(a->initialized, 1);
    EXPECT_TRUE(templ->enabled()) << "the template itself is left alone";
}

TEST_F(SceneObjectPoolTest, RecyclingReusesWithoutASecondSubscription) {
    Voice* a = pool->Get(Request({1, 1}));
    pool->Put(*a);
    // The second Put() must be ignored. With two free entries for one object, two later calls of
    // Get() would hand the same Voice to two users.
    pool->Put(*a);
    EXPECT_EQ(pool->FreeCount(), 1u) << "giving an object back twice keeps one free entry";
    Voice* again = pool->Get(Request({2, 3}));
    EXPECT_EQ(again, a);
    // The object is prepared on each Get(), so the count goes from 1 to 2, while the pool
    // subscribes to the object's destruction only when it creates it, so that count stays 1.
    EXPECT_EQ(a->initialized, 2);
    EXPECT_EQ(a->transform().position(), (engine::Vector3{2, 3, 0}));
    EXPECT_EQ(a->DestroyedSubscriberCount(), 1u);
    EXPECT_EQ(pool->FreeCount(), 0u);
}

TEST_F(SceneObjectPoolTest, WithoutRecyclingEveryGetCreatesAndEveryPutDestroys) {
    pool->recycle = false;
    // A Ref is held instead of a plain pointer because Put() destroys the object here, and the Ref
    // can be tested for that after Step().
    Ref<Voice> a = pool->Get(Request());
    pool->Put(*a);
    Ref<Voice> b = pool->Get(Request());
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(b->gameObject().name(), "Voice 1");
    pool->Put(*b);
    Step();
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(pool->FreeCount(), 0u);
}

TEST_F(SceneObjectPoolTest, DestroyingAFreeObjectRemovesItAndNumbersContinue) {
    Ref<Voice> a = pool->Get(Request());
    pool->Put(*a);
    // This object is in the free list when it dies. The pool has to drop the entry, or the next
    // Get() would return a destroyed Voice. Numbering goes on at 1, so a name is not used twice.
    engine::Destroy(&a->gameObject());
    Step();
    EXPECT_EQ(pool->FreeCount(), 0u);
    Voice* fresh = pool->Get(Request());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->gameObject().name(), "Voice 1");
}

TEST_F(SceneObjectPoolTest, APoolDestroyedBeforeItsObjectsIsNeverCalled) {
    // One object is in use and one is free, so both kinds outlive the pool. A destruction callback
    // still registered for either would run on the dead pool in the second Step().
    Ref<Voice> out = pool->Get(Request());
    Ref<Voice> free = pool->Get(Request());
    pool->Put(*free);
    engine::Destroy(&pool->gameObject());
    Step();
    engine::Destroy(&out->gameObject());
    engine::Destroy(&free->gameObject());
    Step();
    EXPECT_FALSE(out);
    EXPECT_FALSE(free);
}

TEST_F(SceneObjectPoolTest, KeepSceneMovesParentlessClonesIntoThePoolScene) {
    engine::Scene poolScene = pool->gameObject().scene();
    engine::Scene level = engine::SceneManager::CreateScene("Level");
    // With "Level" active, a clone without a parent ends up there unless the pool moves it, which
    // makes the pool's own scene tell apart from the default.
    ASSERT_TRUE(engine::SceneManager::SetActiveScene(level));
    GameObject& holder = GameObject::Create("Holder", level);

    struct Case {
        bool keepScene;
        engine::Transform* parent;
        engine::Scene expectedScene;
    };
    // A parent decides the scene even when keepScene is set, so the flag matters only for clones
    // without one. Nothing is put back between the cases, so each of them creates a new clone.
    const Case cases[] = {
        {true, nullptr, poolScene}, {true, &holder.transform(), level}, {false, nullptr, level}};
    for (const Case& c : cases) {
        pool->keepScene = c.keepScene;
        Voice* v = pool->Get(Request({1, 2}, c.parent));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->gameObject().scene(), c.expectedScene) << c.keepScene;
        EXPECT_EQ(v->transform().parent(), c.parent) << c.keepScene;
        EXPECT_EQ(v->transform().position(), (engine::Vector3{1, 2, 0})) << c.keepScene;
    }
}

TEST_F(SceneObjectPoolTest, APrefabTemplateClonesItsRoot) {
    auto prefab = std::make_shared<engine::Prefab>();
    auto root = std::make_unique<GameObject>("Chime");
    root->AddComponent<Voice>();
    prefab->SetRoot(std::move(root));
    // The direct reference is cleared so that the prefab is the only source of the template.
    // Cloning must leave the prefab's root outside the scene.
    pool->templateObject.Reset();
    pool->templatePrefab = prefab;
    Voice* v = pool->Get(Request({4, 0}));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->gameObject().name(), "Chime 0");
    EXPECT_TRUE(v->gameObject().IsInScene());
    EXPECT_FALSE(prefab->root().IsInScene());
}

TEST_F(SceneObjectPoolTest, AMissingTemplateIsReportedOnceAndGivesNothing) {
    testsupport::LogCapture log({engine::LogType::Error});
    auto& errors = log.texts;
    pool->templateObject.Reset();
    EXPECT_EQ(pool->Get(Request()), nullptr);
    // The second failing Get() also returns null but adds no message, so a pool asked every frame
    // does not flood the log.
    EXPECT_EQ(pool->Get(Request()), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("VoicePool 'Voices': field 'template' names no Voice"),
              std::string::npos)
        << errors[0];
}

// The template is authored as a reference inside the file or as a prefab path.
TEST(SceneObjectPoolContent, TemplateFieldTakesAReferenceOrAPrefab) {
    auto dir = std::filesystem::path(::testing::TempDir()) / "rondo-pool-content";
    std::filesystem::create_directories(dir / "prefabs");
    std::ofstream(dir / "prefabs/Chime.prefab.json")
        << R"({"name": "Chime", "components": [{"type": "Voice"}]})";
    std::ofstream(dir / "prefabs/Empty.prefab.json") << R"({"name": "Empty"})";
    engine::AssetDatabase assets(dir.string());

    struct Case {
        const char* templateJson;
        const char* expectedTemplateName;  // null: no template
        const char* error;                 // null: no error
    };
    // The number refers to the object with id 2 in the same JSON, and a string is a path below the
    // content directory. A plain null leaves the pool without a template and is no error while
    // loading.
    const Case cases[] = {
        {R"({"ref": 2})", "Voice", nullptr},
        {R"("prefabs/Chime.prefab.json")", "Chime", nullptr},
        {R"("prefabs/Empty.prefab.json")", nullptr, "has no Voice on its root object"},
        {R"("prefabs/Missing.prefab.json")", nullptr, "no such content file"},
        {"null", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // The template refers to id 2, which is read later as a child of the pool's object. The
        // reference can therefore be resolved only after the whole tree is read, which is why
        // RunFixups() comes before the checks.
        std::string json =
            R"({"id": 1, "name": "Voices", "components": [{"type": "VoicePool",
            "recycle": false, "keepScene": true, "template": )" +
            std::string(c.templateJson) +
            R"(}], "children": [{"id": 2, "name": "Voice", "components": [{"type": "Voice"}]}]})";
        engine::LoadContext ctx(assets, "scenes/Pools.scene.json");
        auto root = engine::ContentLoader::ReadObject(engine::Json::parse(json), ctx);
        engine::ContentLoader::RunFixups(ctx);
        ASSERT_TRUE(root) << c.templateJson;
        auto* pool = root->GetComponent<VoicePool>();
        ASSERT_NE(pool, nullptr);
        EXPECT_FALSE(pool->recycle);
        EXPECT_TRUE(pool->keepScene);
        const Voice* t = pool->Template();
        if (c.expectedTemplateName) {
            ASSERT_NE(t, nullptr) << c.templateJson;
            EXPECT_EQ(t->gameObject().name(), c.expectedTemplateName);
        } else {
            EXPECT_EQ(t, nullptr) << c.templateJson;
        }
        if (c.error) {
            ASSERT_FALSE(ctx.errors.empty()) << c.templateJson;
            EXPECT_NE(ctx.errors[0].find(c.error), std::string::npos) << ctx.errors[0];
            EXPECT_NE(ctx.errors[0].find("field 'VoicePool.template'"), std::string::npos)
                << ctx.errors[0];
        } else {
            EXPECT_TRUE(ctx.errors.empty()) << ctx.errors.front();
        }
    }
}

}  // namespace
