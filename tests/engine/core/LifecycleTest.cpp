// Callback order, deferred destruction and weak handles.

#include <gtest/gtest.h>

#include "Recorder.h"
#include "support/EngineFixture.h"

using namespace engine;
using coretest::Calls;
using coretest::Recorder;

namespace {

class Lifecycle : public testsupport::EngineTest {
protected:
    // The base class sets up the engine first; the call list is cleared last, so it is empty when
    // the test body starts. The list is shared, and entries from an earlier test would otherwise
    // be compared here.
    void SetUp() override {
        EngineTest::SetUp();
        Calls().clear();
    }
    // On an inactive object Awake waits for the activation, so the tag is already set by then and
    // the log shows "a.Awake" instead of "r.Awake".
    Recorder& Add(GameObject& go, const std::string& tag) {
        auto& r = go.AddComponent<Recorder>();
        r.tag = tag;
        return r;
    }
};

// The tag is assigned after AddComponent returns, so Awake/OnEnable of a component added at run
// time log the default tag "r".
TEST_F(Lifecycle, OneFrameRunsCallbacksInTheDocumentedOrder) {
    auto& go = GameObject::Create("A");
    Add(go, "a");
    Add(go, "b");
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Awake", "r.OnEnable"}));
    Calls().clear();

    Step(0.02);  // exactly one fixed step
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"a.Start", "b.Start", "a.FixedUpdate", "b.FixedUpdate",
                                        "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
    Calls().clear();

    Destroy(&go);
    EXPECT_TRUE(Calls().empty()) << "destruction waits for the end of the frame";
    // Half a fixed step of 0.02 s, so no FixedUpdate is expected. The doomed object still gets its
    // updates, and then both components are disabled before either is destroyed.
    Step(0.01);  // no fixed step in this frame
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a.Update", "b.Update", "a.LateUpdate",
                                                 "b.LateUpdate", "a.OnDisable", "b.OnDisable",
                                                 "a.OnDestroy", "b.OnDestroy"}));
}

// Notes the drawing and the end of the frame, and whether `watched` is still there at each.
class FrameHooks : public EngineSystem {
public:
    explicit FrameHooks(Ref<GameObject> w) : watched(std::move(w)) {}
    // A Ref tests false once its object is gone, so the text records whether destruction had
    // already happened at this point of the frame.
    void OnRender() override { Calls().push_back(watched ? "draw(alive)" : "draw(gone)"); }
    void OnFrameEnd() override {
        Calls().push_back(watched ? "frameEnd(alive)" : "frameEnd(gone)");
    }
    Ref<GameObject> watched;
};

// An object destroyed during a frame is still drawn in that frame; it goes after the drawing and
// before the frame's end.
TEST_F(Lifecycle, TheFrameDrawsThenDestroys) {
    auto& go = GameObject::Create("A");
    Add(go, "a");
    eng().AddSystem<FrameHooks>(Ref<GameObject>(go));
    // This first frame gets Start out of the way, so the second one shows only the calls every
    // frame makes. Together they last 0.01 s, still short of a fixed step.
    Step(0.005);  // no fixed step in either frame
    Calls().clear();

    Destroy(&go);
    Step(0.005);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a.Update", "a.LateUpdate", "draw(alive)",
                                                 "a.OnDisable", "a.OnDestroy", "frameEnd(gone)"}));
}

TEST_F(Lifecycle, InactiveObjectWakesOnFirstActivationAndStartsBeforeItsFirstUpdate) {
    auto& go = GameObject::Create("A");
    // Deactivated before the component is added; otherwise it would wake at once.
    go.SetActive(false);
    auto& r = Add(go, "a");
    EXPECT_TRUE(Calls().empty());
    Step();
    EXPECT_TRUE(Calls().empty());

    go.SetActive(true);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    Calls().clear();
    Step(0.001);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));

    Calls().clear();
    r.SetEnabled(false);
    // Disabling twice must log a single OnDisable, since nothing changes the second time.
    r.SetEnabled(false);
    Step(0.001);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a.OnDisable"}));
    Calls().clear();
    r.SetEnabled(true);
    Step(0.001);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a.OnEnable", "a.Update", "a.LateUpdate"}))
        << "Start runs once";
}

TEST_F(Lifecycle, DeactivatingAParentDisablesTheWholeTree) {
    auto& parent = GameObject::Create("P");
    auto& child = GameObject::Create("C");
    child.transform().SetParent(&parent.transform());
    Add(parent, "p");
    Add(child, "c");
    Calls().clear();
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    // The child's own flag stays set and only its state in the hierarchy changes, which is why
    // activating the parent alone brings it back.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    Calls().clear();
    parent.SetActive(true);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"p.OnEnable", "c.OnEnable"}));
}

TEST_F(Lifecycle, RefsReadNoneOnlyAfterTheFrameEnds) {
    auto& go = GameObject::Create("A");
    auto& r = Add(go, "a");
    Ref<GameObject> goRef(go);
    Ref<Recorder> compRef(r);
    // The transform is never destroyed by name; its Ref must still empty, because it goes with its
    // object.
    Ref<Transform> tRef(go.transform());

    Destroy(&go);
    Destroy(&go);  // a second request is harmless
    EXPECT_TRUE(goRef);
    EXPECT_TRUE(compRef);
    Step();
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(compRef);
    EXPECT_FALSE(tRef);
    EXPECT_EQ(goRef.get(), nullptr);
    // Two requests, one OnDestroy: the object must not be torn down twice.
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "a.OnDestroy"), 1);
}

TEST_F(Lifecycle, DestroyingOneComponentKeepsItsObject) {
    auto& go = GameObject::Create("A");
    auto& a = Add(go, "a");
    Add(go, "b");
    Ref<Recorder> ra(a);
    Destroy(&a);
    Step();
    EXPECT_FALSE(ra);
    // The size includes the Transform, so removing one of the two recorders takes the count from 3
    // to 2.
    EXPECT_EQ(go.components().size(), 2u);  // Transform and b
    Calls().clear();
    Step(0.001);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"b.Update", "b.LateUpdate"}));
}

TEST_F(Lifecycle, FocusReachesActiveBehaviours) {
    auto& go = GameObject::Create("A");
    Add(go, "a");
    bool heard = false;
    // Set to true only when the event reports false, so an event carrying the wrong value would
    // not count as heard.
    auto sub = Application::focusChanged().Subscribe([&](bool f) { heard = !f; });
    Calls().clear();
    eng().SetFocus(false);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a.Unfocus"}));
    EXPECT_TRUE(heard);
    EXPECT_FALSE(Application::isFocused());
}

TEST_F(Lifecycle, ChildrenFollowTheirParentsTransform) {
    auto& parent = GameObject::Create("P");
    auto& child = GameObject::Create("C");
    parent.transform().SetPosition({2, 1, 0});
    // A quarter turn about z takes the child's local (1, 0) to (0, 1); added to the parent's (2,
    // 1), that gives the world position (2, 2). The inverse must lead back to (1, 0).
    parent.transform().SetRotation(Quaternion::Euler(0, 0, 90));
    child.transform().SetParent(&parent.transform(), false);
    child.transform().SetLocalPosition({1, 0, 0});
    Vector3 w = child.transform().position();
    EXPECT_NEAR(w.x, 2, 1e-5);
    EXPECT_NEAR(w.y, 2, 1e-5);
    Vector3 back = parent.transform().InverseTransformPoint(w);
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 0, 1e-5);

    // Keeping the world position through a re-parent.
    child.transform().SetParent(nullptr, true);
    EXPECT_NEAR(child.transform().position().x, 2, 1e-5);
    EXPECT_NEAR(child.transform().position().y, 2, 1e-5);
    // The child had no rotation of its own, so the 90 degrees came from the parent and must now be
    // stored in the child itself.
    EXPECT_NEAR(child.transform().eulerAngles().z, 90, 1e-3);
    EXPECT_EQ(parent.transform().childCount(), 0);
}

}  // namespace
