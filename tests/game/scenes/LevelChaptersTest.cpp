// The level selection's chapters on the fixture build (Start, Meta, Title, Level1, Level2,
// Intermission1, Level3, Sandbox): runs of levels split by the film, each level passed, open or
// locked from the progress and the scene being played, and the film offered once reached.

#include <filesystem>

#include "SceneFlowFixture.h"
#include "SceneManagement/SceneLoader.h"
#include "UI/LevelSelection.h"

using namespace engine;

namespace {

class LevelChaptersTest : public sceneflow::SceneFlowTest {
protected:
    void SetUp() override {
        auto options = testsupport::TestOptions(true, sceneflow::FixtureContent());
        options.dataDir = testsupport::PerTestPath("rondo-chapters").string();
        std::filesystem::remove_all(options.dataDir);
        Start(options);
        SceneManager::LoadScene(0);
        for (int i = 0;
             i < 120 && !(SceneLoader::Instance() && SceneLoader::Instance()->gameStarted()); ++i)
            Step();
        ASSERT_NE(SceneLoader::Instance(), nullptr);
    }
    // Loads the scene at `index` as a player gets there (saving the progress).
    void Play(int index) {
        SceneLoader::Instance()->LoadScene(index, true);
        for (int i = 0; i < 20 && SceneLoader::Instance()->IsLoading(); ++i) Step();
    }
    // "1:passed 2:open | film:closed 3:locked"
    static std::string Describe(const std::vector<LevelSelection::Chapter>& chapters) {
        std::string out;
        for (const auto& c : chapters) {
            if (!out.empty()) out += " | ";
            if (c.intermissionIndex >= 0)
                out += std::string("film:") + (c.intermissionOpen ? "open " : "closed ");
            for (const auto& l : c.levels)
                out += std::to_string(l.number) + ":" + LevelSelection::StateName(l.state) + " ";
        }
        return out;
    }
};

TEST_F(LevelChaptersTest, LevelsArePassedOpenOrLockedAndTheFilmIsOfferedOnceReached) {
    struct Case {
        std::vector<int> played;  // build indices, in order
        const char* chapters;
        int shown;  // the chapter the page opens on
    };
    const Case cases[] = {
        // The first level: the rest is locked, the film not reached.
        {{3}, "1:open 2:locked  | film:closed 3:locked ", 0},
        {{3, 4}, "1:passed 2:open  | film:closed 3:locked ", 0},
        // Past the film, then back to the first level: it stays passed, all stays reachable.
        {{3, 4, 5, 6, 3}, "1:passed 2:passed  | film:open 3:open ", 0},
        {{3, 4, 5, 6}, "1:passed 2:passed  | film:open 3:open ", 1},
    };
    for (const Case& c : cases) {
        SetUp();  // a fresh data folder
        for (int index : c.played) Play(index);
        const auto chapters = LevelSelection::Chapters();
        std::string text = Describe(chapters);
        EXPECT_EQ(text, c.chapters) << "after playing up to index " << c.played.back();
        EXPECT_EQ(LevelSelection::ChapterOfCurrentScene(chapters), c.shown);
        ASSERT_EQ(chapters.size(), 2u);
        EXPECT_EQ(chapters[1].intermissionIndex, 5);
    }
}

}  // namespace
