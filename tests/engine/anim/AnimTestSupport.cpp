/*
 * Gives the animation tests components and state behaviours that record what an animator did, and
 * a fixture with a content folder named after the running test. The behaviours append to one
 * shared log, which the fixture empties before it starts the engine.
 */
#include "AnimTestSupport.h"

#include <algorithm>

namespace animtest {

RONDO_REGISTER(TestSprite);
RONDO_REGISTER(Receiver);
RONDO_REGISTER(Recording);
RONDO_REGISTER(SourceAdder);

void Receiver::Hit() {
    ++hits;
    // Without an Animator on the same object the hit still counts but adds no time, so hitTimes
    // can be shorter than hits.
    if (auto* a = GetComponent<engine::Animator>())
        hitTimes.push_back(a->GetCurrentAnimatorStateInfo(0).normalizedTime);
}

void Recording::OnStateEnter(engine::Animator& a, const engine::AnimatorStateInfo&, int layer) {
    lastAnimator = &a;
    Log().push_back(tag + ".enter@" + std::to_string(layer));
}

void Recording::OnStateUpdate(engine::Animator& a, const engine::AnimatorStateInfo&, int) {
    lastAnimator = &a;
    // Updates are counted, not logged, which leaves the log as a plain order of entries and exits.
    ++updates;
}

void Recording::OnStateExit(engine::Animator& a, const engine::AnimatorStateInfo&, int layer) {
    lastAnimator = &a;
    Log().push_back(tag + ".exit@" + std::to_string(layer));
}

void SourceAdder::OnStateEnter(engine::Animator& a, const engine::AnimatorStateInfo&, int) {
    if (!added) added = &a.gameObject().AddComponent<Receiver>();
}

void AnimTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string leaf = "rondo-anim-" + std::string(info->test_suite_name()) + "-" + info->name();
    // Parameterised tests have slashes in their names, which would otherwise become nested
    // folders.
    std::replace(leaf.begin(), leaf.end(), '/', '_');
    dir_ = std::filesystem::path(::testing::TempDir()) / leaf;
    // Clears what an interrupted earlier run may have left.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    Log().clear();
    Start(testsupport::TestOptions(false, dir_.string()));
}

void AnimTest::TearDown() {
    // The base fixture finishes first, while the content folder still exists.
    EngineTest::TearDown();
    std::filesystem::remove_all(dir_);
}

void AnimTest::Write(const std::string& path, const std::string& text) {
    auto full = dir_ / path;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full) << text;
}

engine::Animator& AnimTest::MakeAnimator(std::shared_ptr<engine::AnimatorController> controller,
                                         const std::string& name) {
    auto& go = engine::GameObject::Create(name);
    auto& animator = go.AddComponent<engine::Animator>();
    animator.SetController(std::move(controller));
    return animator;
}

void AnimTest::Run(double seconds) {
    const double dt = 1.0 / 60;
    // The slack stops rounding in the summed t from adding a frame: 0.5 s takes 30 steps, not 31.
    for (double t = 0; t < seconds - 1e-9; t += dt) Step(dt);
}

}  // namespace animtest
