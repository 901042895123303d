// The end credits' timing and motion, and the rating request: asked for its level or its
// intermission only, never over a running level, once, and remembered in PlatformSettings.dat
// across runs.

#include <filesystem>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Locator.h"
#include "Platform/Native/FileManagerNativeText.h"
#include "SceneManagement/SceneEvents.h"
#include "UI/Credits.h"
#include "UI/RequestRating.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

using engine::GameObject;

namespace {

// Drives the real components through engine frames and reads back their state. The credits tests
// build a logo and one shared text line, advance time with Step and RunUntil, and follow which
// item is current, when it started and where it stands. The rating tests stand in for the scene
// loader: they fire the SceneEvents callbacks by hand and look at the prompt object and the stored
// settings. Both fixtures finish wiring a component before the first frame that runs it. The
// rating fixture can boot the engine twice over one data directory, which is how a second run is
// played.
class CreditsTest : public testsupport::EngineTest {
protected:
    // The object stays inactive while its fields are filled, so the component does not wake up
    // half wired. Begin still waits for the next frame, which leaves a test free to change
    // durations, curves or anchors after this returns.
    Credits& MakeCredits(int lineCount) {
        auto& go = GameObject::Create("Credits");
        go.SetActive(false);
        auto& logo = GameObject::Create("Logo");
        auto& line = GameObject::Create("Line");
        auto& credits = go.AddComponent<Credits>();
        credits.logo = &logo.transform();
        credits.textLine = &line.AddComponent<engine::TextMesh>();
        credits.verticalAnchors = {-6, 6};
        for (int i = 0; i < lineCount; ++i) credits.lines.push_back("line " + std::to_string(i));
        go.SetActive(true);
        return credits;
    }
    double Now() { return engine::Time::time(); }
};

// With three lines and the defaults: the logo from 1 s, the lines at about 6, 11 and 16 s, and
// the last logo at about 21 s, stopping halfway.
TEST_F(CreditsTest, ItemsFollowEachOtherEveryItemDuration) {
    Credits& credits = MakeCredits(3);
    Step();  // Start: Begin
    // The first item is due 1 s after Begin, so taking that second off its start gives the moment
    // of Begin itself.
    const double begin = credits.itemStartTime() - 1;
    std::vector<double> starts;  // each item's start, from Begin
    std::vector<std::string> texts;
    // The last logo stays current for good, so it is the 30 s bound that ends this loop. The time
    // left after the fifth start would also expose a sixth item.
    while (Now() < begin + 30 && credits.currentItem()) {
        // The exact comparison of doubles holds because both sides come from the same subtraction
        // on unchanged values. It differs only once a new item has set a new start time.
        if (starts.empty() || credits.itemStartTime() - begin != starts.back()) {
            starts.push_back(credits.itemStartTime() - begin);
            // One TextMesh serves every line in turn, so its text has to be copied as the item
            // starts; later it holds another line.
            texts.push_back(credits.currentItem() == credits.logo.get() ? "logo"
                                                                        : credits.textLine->text);
        }
        Step();
    }
    const std::vector<std::string> order = {"logo", "line 0", "line 1", "line 2", "logo"};
    EXPECT_EQ(texts, order);
    ASSERT_EQ(starts.size(), 5u);
    // Each item starts in the first frame past the previous one's end, so up to a frame of
    // lateness adds up per item. The 0.1 s tolerance takes in four such steps by the fifth item,
    // due at 1 + 5 * 4 = 21 s.
    for (size_t i = 0; i < starts.size(); ++i)
        EXPECT_NEAR(starts[i], 1 + 5.0 * static_cast<double>(i), 0.1) << "item " << i;
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_GT(starts[i] - starts[i - 1], 5) << "in the first frame after the previous 5 s";
    EXPECT_TRUE(credits.finished());
}

TEST_F(CreditsTest, TheLastLogoStopsHalfwayAndTheCurvesShapeTheMotion) {
    Credits& credits = MakeCredits(0);
    credits.wobbleStrength = -0.5f;  // mirrors the wobble
    // A constant curve of 1 makes the sideways position equal to the strength at any moment, here
    // 1 * -0.5.
    credits.horizontalMove = engine::AnimationCurve::Constant(0, 10, 1);
    credits.itemDuration = 2;
    RunUntil(1 + 1);  // the logo halfway (Begin in the first frame, 1 s delay)
    engine::Transform& logo = *credits.logo;
    EXPECT_NEAR(logo.position().x, -0.5f, 1e-5f);
    // The last logo starts at about 3 s and reaches its halfway point at 4 s, so by 6 s it has
    // been at rest for a while.
    RunUntil(1 + 2 + 3);  // the logo again, from the bottom, for good
    EXPECT_TRUE(credits.finished());
    RunUntil(20);
    EXPECT_NEAR(logo.position().y, 0, 1e-4f) << "p is capped at 0.5: between -6 and 6";
    EXPECT_NE(credits.currentItem(), nullptr) << "the last logo stays";
    // Anchors the other way round make items sink.
    Credits& sinking = MakeCredits(0);
    sinking.verticalAnchors = {6, -6};
    // RunUntil takes an absolute time, hence the sum. With the 1 s delay and 5 s items, the logo
    // is 0.6 s along here (p about 0.12) and about 0.72 along after 3 s more, one on each side of
    // the middle.
    RunUntil(engine::Time::unscaledTime() + 1.6);
    EXPECT_GT(sinking.logo->position().y, 0);
    RunUntil(engine::Time::unscaledTime() + 3);
    EXPECT_LT(sinking.logo->position().y, 0);
}

TEST_F(CreditsTest, TheCreditsStopWhileTheGameIsPaused) {
    Credits& credits = MakeCredits(1);
    RunUntil(3);
    float y = credits.logo->position().y;
    engine::Time::SetTimeScale(0);
    RunUntil(5);
    EXPECT_FLOAT_EQ(credits.logo->position().y, y);
    engine::Time::SetTimeScale(1);
    // Two of the six seconds passed while paused, so the credits have lived about 4 s. The first
    // logo has gone from p 0.4 to 0.6 and is still rising, which keeps the comparison valid.
    RunUntil(6);
    EXPECT_GT(credits.logo->position().y, y);
}

class RatingTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        dataDir = testsupport::PerTestPath("rating-data").string();
        // Clears what an earlier execution of the test left behind. It belongs here and not in
        // Boot, which must keep the file for the second run.
        std::filesystem::remove_all(dataDir);
        Boot();
    }
    // Starts a fresh engine on the same data directory. The three pointers are set anew each time,
    // so nothing taken from the previous run may be used after a second call.
    void Boot() {
        auto options = testsupport::TestOptions();
        options.dataDir = dataDir;
        Start(options);
        auto& services = GameObject::Create("Services");
        services.AddComponent<Platform::Locator>().file.Assign(
            std::make_shared<Platform::Native::FileManagerNativeText>());
        events = &services.AddComponent<SceneEvents>();
        prompt = &GameObject::Create("Prompt");
        prompt->SetActive(false);
        rating = &GameObject::Create("Rating").AddComponent<RequestRating>();
        rating->prompt = prompt;
        Step();
    }
    std::string dataDir;
    SceneEvents* events = nullptr;
    RequestRating* rating = nullptr;
    GameObject* prompt = nullptr;
};

TEST_F(RatingTest, AskedForItsLevelOnlyOnceBetweenLevelsAndRememberedAcrossRuns) {
    EXPECT_EQ(rating->requestLevel, 50);
    events->typeChanged.Invoke(true);
    // Levels on both sides of 50 show that the number has to match exactly; having passed it is
    // not enough.
    for (int level : {49, 51, 1}) events->levelChanged.Invoke(level);
    EXPECT_EQ(rating->timesAsked(), 0);
    EXPECT_FALSE(prompt->activeSelf());
    events->levelChanged.Invoke(50);
    events->sceneChanged.Invoke();
    EXPECT_FALSE(prompt->activeSelf()) << "never over a running level";
    EXPECT_TRUE(rating->Pending());
    EXPECT_FALSE(rating->GetSettings().RequestedReview()) << "stored as it shows";
    events->typeChanged.Invoke(false);  // the next scene is not a level
    events->sceneChanged.Invoke();
    EXPECT_EQ(rating->timesAsked(), 1);
    EXPECT_TRUE(prompt->activeSelf());
    EXPECT_TRUE(rating->GetSettings().RequestedReview());
    EXPECT_GT(rating->GetSettings().RequestTimeStamp(), 0);
    // Putting the request off hides the prompt but leaves the stored mark, so it counts as asked.
    rating->Later();
    EXPECT_FALSE(prompt->activeSelf());
    events->typeChanged.Invoke(true);
    events->levelChanged.Invoke(50);  // the same level again
    events->typeChanged.Invoke(false);
    events->sceneChanged.Invoke();
    EXPECT_EQ(rating->timesAsked(), 1) << "asked once";
    EXPECT_FALSE(prompt->activeSelf());

    Boot();  // the next run
    events->levelChanged.Invoke(50);
    EXPECT_EQ(rating->timesAsked(), 0) << "remembered in PlatformSettings.dat";
    EXPECT_FALSE(prompt->activeSelf());
}

TEST_F(RatingTest, AskedInItsIntermissionAndGoneWhenTheNextLevelArrives) {
    rating->requestLevel = -1;
    rating->requestIntermission = 1;
    // Plays a scene change in a fixed order: the active scene first, so that its name can be read
    // when the callbacks fire, then the type, the level number for levels only, and sceneChanged
    // last. The number 5 matches nothing while requestLevel is -1.
    auto enter = [&](const char* name, bool level) {
        engine::SceneManager::SetActiveScene(engine::SceneManager::CreateScene(name));
        events->typeChanged.Invoke(level);
        if (level) events->levelChanged.Invoke(5);
        events->sceneChanged.Invoke();
    };
    enter("Level5", true);
    enter("Intermission2", false);
    EXPECT_FALSE(prompt->activeSelf()) << "another intermission";
    enter("Intermission1", false);
    EXPECT_TRUE(prompt->activeSelf());
    enter("Level6", true);
    EXPECT_FALSE(prompt->activeSelf()) << "not left over the next level";
    enter("Intermission1", false);
    EXPECT_EQ(rating->timesAsked(), 1);
    EXPECT_FALSE(prompt->activeSelf());
}

}  // namespace
