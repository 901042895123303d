// Cloning object trees: fields copied, references inside the tree pointed at the clone.

#include <gtest/gtest.h>

#include "Recorder.h"
#include "support/EngineFixture.h"

using namespace engine;
using coretest::Calls;
using coretest::Recorder;

namespace {

class InstantiateTest : public testsupport::EngineTest {};

TEST_F(InstantiateTest, CloneRewiresInternalReferencesAndKeepsExternalOnes) {
    auto& outside = GameObject::Create("Outside");
    auto& root = GameObject::Create("Root");
    auto& child = GameObject::Create("Child");
    // False keeps the child's local values instead of its world position, so the next line alone
    // decides where it sits under the root.
    child.transform().SetParent(&root.transform(), false);
    child.transform().SetLocalPosition({0, 1, 0});
    auto& rr = root.AddComponent<Recorder>();
    auto& cr = child.AddComponent<Recorder>();
    rr.tag = "root";
    rr.target = &child.transform();
    rr.peer = &cr;
    // One reference leads out of the tree and one into it, so a single list shows both rules: the
    // first must stay, the second must move to the clone.
    rr.others = {Ref<GameObject>(outside), Ref<GameObject>(child)};
    cr.tag = "child";
    cr.peer = &rr;
    cr.SetEnabled(false);
    // The event's target is a reference too. If it were copied as it stands, poking the clone
    // would reach the original child.
    rr.onPoke.calls().push_back({Ref<Object>(&cr), "Poke", {}});

    // Drops the originals' own wake-up calls. The final check expects "root.Awake" and not the
    // default "r.Awake", so the fields must be copied before the clone is woken.
    Calls().clear();
    auto& clone = Instantiate(root, Vector3{5, 0, 0}, Quaternion::identity());
    EXPECT_EQ(clone.name(), "Root(Clone)");
    ASSERT_EQ(clone.transform().childCount(), 1);
    GameObject& cloneChild = clone.transform().GetChild(0).gameObject();
    EXPECT_EQ(cloneChild.name(), "Child");
    // The root's clone stands at x = 5 and the child keeps its local (0, 1, 0), which gives (5, 1)
    // in the world.
    EXPECT_NEAR(cloneChild.transform().position().x, 5, 1e-6);
    EXPECT_NEAR(cloneChild.transform().position().y, 1, 1e-6);

    auto* crr = clone.GetComponent<Recorder>();
    auto* ccr = cloneChild.GetComponent<Recorder>();
    ASSERT_TRUE(crr && ccr);
    EXPECT_EQ(crr->tag, "root");
    EXPECT_EQ(crr->target.get(), &cloneChild.transform());
    EXPECT_EQ(crr->peer.get(), ccr);
    EXPECT_EQ(ccr->peer.get(), crr);
    EXPECT_EQ(crr->others[0].get(), &outside) << "references out of the tree stay";
    EXPECT_EQ(crr->others[1].get(), &cloneChild);
    EXPECT_FALSE(ccr->enabled()) << "enabled flag is copied";

    crr->onPoke.Invoke();
    EXPECT_EQ(ccr->pokes, 1);
    EXPECT_EQ(cr.pokes, 0);

    // The clone was woken as a live object; the disabled child only got Awake.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"root.Awake", "root.OnEnable", "child.Awake"}));
}

TEST_F(InstantiateTest, ComponentFormReturnsTheClonesComponentUnderTheParent) {
    auto& holder = GameObject::Create("Holder");
    holder.transform().SetPosition({1, 1, 0});
    auto& templ = GameObject::Create("Ball");
    auto& tr = templ.AddComponent<Recorder>();
    tr.tag = "ball";
    // The position given is a world position even with a parent: x = 2 under a holder at x = 1
    // leaves a local x of 1.
    Recorder& copy = Instantiate(tr, Vector3{2, 3, 0}, Quaternion::identity(), &holder.transform());
    EXPECT_NE(&copy, &tr);
    EXPECT_EQ(copy.tag, "ball");
    EXPECT_EQ(copy.transform().parent(), &holder.transform());
    EXPECT_NEAR(copy.transform().position().x, 2, 1e-6);
    EXPECT_NEAR(copy.transform().localPosition().x, 1, 1e-6);
    EXPECT_EQ(copy.gameObject().scene(), holder.scene());
}

}  // namespace
