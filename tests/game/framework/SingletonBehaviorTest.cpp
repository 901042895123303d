/*
 * Puts components through creation, enabling, disabling and destruction under three role policies
 * and reads the static Instance() after the steps that matter. The fixture's Make adds the
 * component to an inactive object, sets its enabled flag and then activates the object, so a test
 * decides in which state the component comes to life. Manager also counts its two hooks, which
 * separates waking up from taking the role. After a Destroy the tests run Step() before they look
 * at Instance() again.
 */
#include <gtest/gtest.h>

#include "Framework/SingletonBehavior.h"
#include "support/EngineFixture.h"

namespace {

class Manager : public SingletonBehavior<Manager> {
    RONDO_OBJECT(Manager, SingletonBehavior<Manager>)
public:
    // Rises for an object that is refused the role or created disabled too, since waking does not
    // depend on holding it.
    int awakened = 0;
    // Counts takeovers, so it stays 0 in an object that was enabled while another held the role.
    int initialized = 0;

protected:
    void OnAwake() override { ++awakened; }
    void Initialized() override { ++initialized; }
};

// Another type holds its own instance.
class Other : public SingletonBehavior<Other> {
    RONDO_OBJECT(Other, SingletonBehavior<Other>)
};

// The newest object created holds the role, enabled or not, until it is destroyed.
class Newest : public SingletonBehavior<Newest, SingletonRole::LatestCreated> {
    using NewestBase = SingletonBehavior<Newest, SingletonRole::LatestCreated>;
    RONDO_OBJECT(Newest, NewestBase)
};

// The object enabled last holds the role while it stays enabled.
class LastOn : public SingletonBehavior<LastOn, SingletonRole::LatestEnabled> {
    using LastOnBase = SingletonBehavior<LastOn, SingletonRole::LatestEnabled>;
    RONDO_OBJECT(LastOn, LastOnBase)
};

class SingletonBehaviorTest : public testsupport::EngineTest {
protected:
    template <class T = Manager>
    T& Make(const char* name, bool enabled = true) {
        auto& go = engine::GameObject::Create(name);
        // Inactive before AddComponent, so that the enabled flag below is set before the component
        // can be enabled. Otherwise a component asked for as disabled could take the role on being
        // added.
        go.SetActive(false);
        auto& m = go.AddComponent<T>();
        m.SetEnabled(enabled);
        go.SetActive(true);
        return m;
    }
};

TEST_F(SingletonBehaviorTest, FirstEnabledObjectHoldsTheRoleAndASecondIsIgnored) {
    Manager& first = Make("First");
    Manager& second = Make("Second");
    EXPECT_EQ(Manager::Instance(), &first);
    EXPECT_EQ(first.initialized, 1);
    EXPECT_EQ(second.initialized, 0);
    EXPECT_EQ(second.awakened, 1);
    EXPECT_EQ(Other::Instance(), nullptr);

    first.SetEnabled(false);
    EXPECT_EQ(Manager::Instance(), nullptr) << "an already enabled object does not step in";

    // The role is claimed at the moment of enabling, so a component that is already on has to go
    // off and on again.
    second.SetEnabled(false);
    second.SetEnabled(true);
    EXPECT_EQ(Manager::Instance(), &second);
    EXPECT_EQ(second.initialized, 1);

    first.SetEnabled(true);
    EXPECT_EQ(Manager::Instance(), &second);
    // With the role free again, first still needs its own off and on. Its takeovers are the one at
    // creation and this one, which makes 2; the enabling while second held the role does not
    // count.
    second.SetEnabled(false);
    first.SetEnabled(false);
    first.SetEnabled(true);
    EXPECT_EQ(first.initialized, 2) << "Initialized runs on every takeover";
    EXPECT_EQ(first.awakened, 1) << "OnAwake runs once per object";
}

TEST_F(SingletonBehaviorTest, ADisabledComponentTakesTheRoleWhenFirstEnabled) {
    Manager& m = Make("Late", false);
    EXPECT_EQ(m.awakened, 1);
    EXPECT_EQ(Manager::Instance(), nullptr);
    m.SetEnabled(true);
    EXPECT_EQ(Manager::Instance(), &m);
    EXPECT_EQ(m.initialized, 1);
}

TEST_F(SingletonBehaviorTest, DestroyingOrDeactivatingTheHolderGivesTheRoleUp) {
    Manager& m = Make("Holder");
    // The component's own enabled flag stays set, so activating the object again is enough to win
    // the role back.
    m.gameObject().SetActive(false);
    EXPECT_EQ(Manager::Instance(), nullptr);
    m.gameObject().SetActive(true);
    EXPECT_EQ(Manager::Instance(), &m);
    engine::Destroy(&m.gameObject());
    Step();
    EXPECT_EQ(Manager::Instance(), nullptr);
    Manager& next = Make("Next");
    EXPECT_EQ(Manager::Instance(), &next);
}

TEST_F(SingletonBehaviorTest, LatestCreatedTakesTheRoleAtCreationAndKeepsItUntilDestroyed) {
    Newest& first = Make<Newest>("First");
    EXPECT_EQ(Newest::Instance(), &first);
    Newest& second = Make<Newest>("Second", false);
    EXPECT_EQ(Newest::Instance(), &second) << "created disabled, it still takes over";
    second.gameObject().SetActive(false);
    first.SetEnabled(false);
    first.SetEnabled(true);
    EXPECT_EQ(Newest::Instance(), &second) << "enabling and disabling change nothing";
    engine::Destroy(&second.gameObject());
    Step();
    EXPECT_EQ(Newest::Instance(), nullptr) << "the older one does not step back in";
    engine::Destroy(&first.gameObject());
    Step();
    Newest& third = Make<Newest>("Third");
    EXPECT_EQ(Newest::Instance(), &third);
}

TEST_F(SingletonBehaviorTest, LatestEnabledFollowsTheLastEnablingAndEndsWithItsDisabling) {
    LastOn& first = Make<LastOn>("First");
    LastOn& second = Make<LastOn>("Second");
    EXPECT_EQ(LastOn::Instance(), &second);
    first.SetEnabled(false);
    EXPECT_EQ(LastOn::Instance(), &second) << "disabling another one changes nothing";
    // Takes the role from second although second is still enabled, which is why switching first
    // off again leaves no holder.
    first.SetEnabled(true);
    EXPECT_EQ(LastOn::Instance(), &first);
    first.SetEnabled(false);
    EXPECT_EQ(LastOn::Instance(), nullptr) << "the earlier one does not step back in";
    LastOn& off = Make<LastOn>("Off", false);
    EXPECT_EQ(LastOn::Instance(), nullptr) << "created disabled: not in force";
    off.SetEnabled(true);
    EXPECT_EQ(LastOn::Instance(), &off);
}

}  // namespace
