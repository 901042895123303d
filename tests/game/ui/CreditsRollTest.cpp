// The credits roll: laid out from the list in order (localized headings, every entry's name,
// detail, copyright and licence, the end line last), scrolled up from below the screen at its
// speed, stopped with the end line in the middle, held while the game is paused, and the menu's
// wait set to the roll's length. Also: the shipped list names every component the game ships.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "UI/CreditsRoll.h"
#include "engine/core/Content.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIText.h"
#include "support/EngineFixture.h"

using engine::GameObject;

namespace {

// Builds a canvas with a roll, small templates and round numbers, so that each position can be
// worked out by hand. The first Step lays the rows out from the list; after that, ScrollAt and
// Duration give the motion as plain functions of time, and the container's anchored position shows
// what was really applied. The last test leaves the engine fixture aside and loads the shipped
// list and localization straight from the content directory, to check the data and not the motion.
class CreditsRollTest : public testsupport::EngineTest {
protected:
    void SetUp() override { Start(testsupport::TestOptions(false)); }

    // Templates are inactive because they are patterns for rows and must not show themselves. The
    // height given here is the row height that the layout adds up.
    GameObject& Template(const char* name, float height, GameObject& parent) {
        auto& go = GameObject::Create(name);
        go.transform().SetParent(&parent.transform(), false);
        go.AddComponent<engine::RectTransform>().sizeDelta = {700, height};
        go.AddComponent<engine::UIText>();
        go.SetActive(false);
        return go;
    }

    // The root is switched on only when every reference and number is set, so the components wake
    // up fully wired. A null list is allowed.
    CreditsRoll& MakeRoll(std::shared_ptr<CreditsList> list) {
        auto& root = GameObject::Create("Credits");
        root.SetActive(false);
        auto& canvas = root.AddComponent<engine::Canvas>();
        canvas.referenceResolution = {720, 720};
        // Expand takes the smaller of the two scales: on a 1280 x 720 screen that is min(1280 /
        // 720, 720 / 720) = 1, so one unit is one pixel and the canvas is 720 high.
        canvas.screenMatchMode = engine::CanvasScreenMatchMode::Expand;
        root.AddComponent<engine::RectTransform>();
        auto& container = GameObject::Create("Roll");
        container.transform().SetParent(&root.transform(), false);
        auto& rect = container.AddComponent<engine::RectTransform>();
        // With the pivot on the top edge, the anchored y tells where the top of the roll is,
        // whatever its length.
        rect.pivot = {0.5f, 1};
        auto& wait = root.AddComponent<ContinueTimeoutOverride>();
        auto& roll = root.AddComponent<CreditsRoll>();
        roll.list = std::move(list);
        roll.container = rect;
        roll.titleTemplate = Template("Title", 100, root);
        roll.headingTemplate = Template("Heading", 40, root);
        roll.nameTemplate = Template("Name", 30, root);
        roll.detailTemplate = Template("Detail", 20, root);
        roll.licenceTemplate = Template("Licence", 20, root);
        roll.endTemplate = Template("End", 60, root);
        roll.continueOverride = wait;
        roll.speed = 100;
        roll.sectionGap = 50;
        roll.entryGap = 10;
        roll.initialDelay = 1;
        roll.holdAtEnd = 4;
        root.SetActive(true);
        return roll;
    }

    static std::shared_ptr<CreditsList> TwoSections() {
        auto list = std::make_shared<CreditsList>();
        list->sections = {{"Credits.Team", {{"Us", "everything", "", "", ""}}},
                          {"Credits.Libraries",
                           {{"Lib A", "drawing", "zlib License", "2020 A", "liba"},
                            {"Lib B", "", "MIT License", "", "libb"}}}};
        return list;
    }
};

TEST_F(CreditsRollTest, TheRollHoldsTheListInOrderWithTheEndLineLast) {
    CreditsRoll& roll = MakeRoll(TwoSections());
    Step();
    const std::vector<std::string> want = {"Rondo",      "Credits.Team",      "Us",
                                           "everything", "Credits.Libraries", "Lib A",
                                           "drawing",    "\u00a9 2020 A",     "zlib License",
                                           "Lib B",      "MIT License",       "Credits.Thanks"};
    EXPECT_EQ(roll.texts(), want);
    // Title 100, gap 50, heading 40, entry 30 + 20 + gap 10, gap 50, heading 40, entry A 30 + 20
    // + 20 + 20 + gap 10, entry B 30 + 20 + gap 10, two gaps 100, then the end line's middle.
    EXPECT_FLOAT_EQ(roll.endCentre(), 100 + 50 + 40 + 60 + 50 + 40 + 100 + 60 + 100 + 30);
}

TEST_F(CreditsRollTest, ItRisesFromBelowTheScreenAndStopsWithTheEndInTheMiddle) {
    CreditsRoll& roll = MakeRoll(TwoSections());
    Step();
    const float height = 720;  // the test screen is 1280 x 720: the canvas is 720 high
    // Half the height below the middle puts the top of the roll exactly on the lower edge of the
    // screen, so nothing shows yet.
    EXPECT_FLOAT_EQ(roll.ScrollAt(0, height), -360);
    EXPECT_FLOAT_EQ(roll.ScrollAt(1, height), -360) << "still during the initial delay";
    EXPECT_FLOAT_EQ(roll.ScrollAt(2, height), -260) << "100 units a second";
    const double end = roll.Duration();
    // With the end's middle at 630 the way is 630 + 360 = 990 units, 9.9 s at speed 100, and 10.9
    // s with the delay.
    EXPECT_NEAR(end, 1 + (roll.endCentre() + 360) / 100.0, 1e-9);
    EXPECT_FLOAT_EQ(roll.ScrollAt(end, height), roll.endCentre());
    EXPECT_FLOAT_EQ(roll.ScrollAt(end + 30, height), roll.endCentre()) << "it stays stopped";
    // The menu waits for the roll and then for holdAtEnd, 10.9 + 4 = 14.9 s. A change of speed,
    // gaps or list moves this timeout along.
    EXPECT_NEAR(roll.continueOverride->timeout, end + 4, 1e-4);
}

TEST_F(CreditsRollTest, ThePausedGameHoldsTheRoll) {
    CreditsRoll& roll = MakeRoll(TwoSections());
    // After the 1 s delay the roll has moved for 1.5 s, to about -210. It is far from its end, so
    // a standstill below can only come from the pause.
    RunUntil(2.5);
    const float moving = roll.container->anchoredPosition.y;
    EXPECT_GT(moving, -360);
    engine::Time::SetTimeScale(0);
    RunUntil(4);
    EXPECT_FLOAT_EQ(roll.container->anchoredPosition.y, moving);
    engine::Time::SetTimeScale(1);
    RunUntil(5);
    EXPECT_GT(roll.container->anchoredPosition.y, moving);
}

TEST_F(CreditsRollTest, WithoutAListItShowsTheTitleAndSaysSo) {
    // A missing list must not stop the page: the title and the end line do not depend on it and
    // are still laid out.
    CreditsRoll& roll = MakeRoll(nullptr);
    Step();
    EXPECT_EQ(roll.texts(), (std::vector<std::string>{"Rondo", "Credits.Thanks"}));
}

// The shipped list carries a licence and copyright line for every component the game ships,
// and its headings are localized.
TEST(ShippedCreditsTest, EveryShippedComponentIsNamedWithItsLicence) {
    engine::AssetDatabase db(RONDO_CONTENT_DIR);
    std::vector<std::string> errors;
    auto list = db.Load<CreditsList>("ui/Credits.asset.json", &errors);
    ASSERT_TRUE(list && errors.empty()) << ::testing::PrintToString(errors);
    auto localization = db.Load<Platform::Localization>("ui/Localization.asset.json", &errors);
    ASSERT_TRUE(localization);
    std::set<std::string> packages;
    for (const auto& section : list->sections) {
        EXPECT_TRUE(localization->Find(section.heading)) << section.heading << " has no row";
        for (const auto& entry : section.entries) {
            if (entry.package.empty()) continue;
            EXPECT_FALSE(entry.licence.empty()) << entry.name;
            EXPECT_FALSE(entry.copyright.empty()) << entry.name;
            packages.insert(entry.package);
        }
    }
    // This list is kept by hand: a newly shipped component has to be added here as well, or its
    // absence from the credits goes unnoticed. The check runs one way, so further packages in the
    // credits do no harm.
    for (const char* shipped :
         {"libsdl2-2.0-0", "libsdl2-ttf-2.0-0", "libfreetype6", "libbox2d2", "nlohmann-json3-dev",
          "libsndfile1", "libopus0", "libflac12", "fluid-soundfont-gm", "fonts-dejavu-core",
          "fonts-wqy-zenhei", "fonts-comfortaa", "fonts-quicksand"})
        EXPECT_TRUE(packages.count(shipped)) << shipped << " is not named in the credits";
}

}  // namespace
