#include <gtest/gtest.h>

#include "Framework/SingletonBehavior.h"
#include "support/EngineFixture.h"

namespace {

class Manager : public SingletonBehavior<Manager> {
    RONDO_OBJECT(Manager, SingletonBehavior<Manager>)
public:
    int awakened = 0;
    int initialized = 0;

protected:
    void OnAwake() override { ++awakened; }
    void Initialized() override { ++initialized; }
};

// Another type holds its own instance.
class Other : public SingletonBehavior<Other> {
    RONDO_OBJECT(Other, SingletonBehavior<Other>)
};

class SingletonBehaviorTest : public testsupport::EngineTest {
protected:
    Manager& Make(const char* name, bool enabled = true) {
        auto& go = engine::GameObject::Create(name);
        go.SetActive(false);
        auto& m = go.AddComponent<Manager>();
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

    second.SetEnabled(false);
    second.SetEnabled(true);
    EXPECT_EQ(Manager::Instance(), &second);
    EXPECT_EQ(second.initialized, 1);

    first.SetEnabled(true);
    EXPECT_EQ(Manager::Instance(), &second);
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

}  // namespace
