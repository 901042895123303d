// A child process saves progress in a loop and is killed with SIGKILL at random moments;
// every time, the files on disk must read back as a complete old or new progress.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "Persistence/Progression.h"
#include "Platform/CloudStoreLocal.h"
#include "Platform/Native/FileManagerObfuscator.h"
#include "game/platform/ServiceFixture.h"

using platformtest::ServiceTest;

namespace {

class CrashSafetyTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        MakeLocator(files, cloud);
        cloud->Initialize(nullptr, nullptr);
    }

    // Saves ever higher levels until killed; never returns.
    [[noreturn]] static void SaveForever() {
        Progression p;
        p.Sync(nullptr);
        for (int level = p.LevelUnlocked() + 1;; ++level) p.SetCurrentLevel(level);
    }

    // The level stored at `path`, or -1 when there is no file; fails the test when the file
    // is there but not a complete progress.
    int StoredLevel(const std::string& path) {
        if (!std::filesystem::exists(path)) return -1;
        std::optional<std::string> text = files->Read(path);
        EXPECT_TRUE(text.has_value()) << path << " could not be decoded";
        if (!text) return -2;
        Progression p;
        EXPECT_TRUE(p.Deserialize(*text)) << "partial file: " << *text;
        EXPECT_EQ(p.LevelUnlocked(), p.CurrentLevel()) << *text;
        EXPECT_EQ(p.Serialize(), *text) << "not a complete progress";
        return p.LevelUnlocked();
    }

    std::shared_ptr<Platform::Native::FileManagerObfuscator> files =
        std::make_shared<Platform::Native::FileManagerObfuscator>();
    std::shared_ptr<Platform::CloudStoreLocal> cloud =
        std::make_shared<Platform::CloudStoreLocal>();
};

TEST_F(CrashSafetyTest, KilledSaverNeverLeavesAnEmptyOrPartialFile) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMicros(200, 12000);
    const std::string local = InData("Progression.dat");
    const std::string copy = InData("CloudStoreLocal/Progression.dat");
    int lastLocal = -1, saves = 0;
    for (int kill = 0; kill < 150 && !HasFailure(); ++kill) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) SaveForever();
        // Killed only once it has saved again, at a random moment after that: on a loaded
        // machine a fixed delay can end the saver before it ever ran.
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
             std::chrono::steady_clock::now() < until && StoredLevel(local) <= lastLocal;)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver ended by itself";

        int level = StoredLevel(local);
        if (lastLocal >= 0) {
            ASSERT_GE(level, lastLocal) << "stored progress went back";
        }
        if (level > lastLocal) ++saves;
        lastLocal = level;
        StoredLevel(copy);
    }
    EXPECT_GT(saves, 10) << "the saver was killed before it saved often enough to show anything";
    // The temporary files the killed savers left are cleared by the next save.
    Progression p;
    p.SetCurrentLevel(lastLocal + 1);
    for (const char* folder : {"", "CloudStoreLocal"})
        for (auto& f : std::filesystem::directory_iterator(InData(folder)))
            EXPECT_FALSE(f.path().string().ends_with(".tmp")) << "left behind: " << f.path();
}

// Two game processes on one data folder, each saving its own progress as fast as it can: no
// save may fail (they once shared one temporary file), and the progress of the one that went
// further is what stays, whichever wrote last.
TEST_F(CrashSafetyTest, TwoProcessesSavingAtOnceNeverFailAndNeverLoseProgress) {
    const int reach[] = {300, 200};
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] != 0) continue;
        Progression p;
        p.Sync(nullptr);
        for (int level = 1; level <= reach[c]; ++level) p.SetCurrentLevel(level);
        // The exit code says how many warnings (failed saves) the child saw.
        std::_Exit(static_cast<int>(std::min<size_t>(EngineLines("Warning").size(), 100)));
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "warnings in a saving process (a failed save)";
    }
    EXPECT_EQ(StoredLevel(InData("Progression.dat")), 300);
    EXPECT_EQ(StoredLevel(InData("CloudStoreLocal/Progression.dat")), 300);
    for (auto& f : std::filesystem::directory_iterator(DataPath()))
        EXPECT_FALSE(f.path().string().ends_with(".tmp")) << "left behind: " << f.path();
}

}  // namespace
