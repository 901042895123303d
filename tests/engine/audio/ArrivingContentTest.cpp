// Content that arrives after the start (the browser build's later chapters): a scene load waits
// for its package, in order, and continues by itself once the files are there; an audio clip of
// a package on its way loads silent and plays once its file has arrived.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <sndfile.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetDatabase.h"
#include "engine/core/ContentPackages.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Fixture with a scratch content folder whose packages.json promises files that SetUp does not
// write. The scenes of chapter2 and chapter3 and the WAV therefore count as on their way until a
// test writes them. The engine is not started here, so a test can still change the folder first.
class ArrivingContentTest : public testsupport::EngineTest {
protected:
    fs::path dir;
    void SetUp() override {
        dir = testsupport::PerTestPath("rondo-arriving");
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        Write("build.json", R"({"scenes": ["scenes/Meta.scene.json", "scenes/Two.scene.json",
                                            "scenes/Three.scene.json"]})");
        Write("packages.json", R"({"packages": [
            {"name": "chapter2", "files": ["scenes/Two.scene.json", "audio/two.wav"]},
            {"name": "chapter3", "files": ["scenes/Three.scene.json"]}]})");
        Write("scenes/Meta.scene.json", R"({"objects": []})");
    }
    void Write(const std::string& name, const std::string& text) {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name) << text;
    }
    // Writes 4800 stereo frames, which is 9600 interleaved floats. Sample i is 0.5 * sin(0.01 *
    // i), so a test can tell which position it is reading.
    void WriteWav(const std::string& name) {
        fs::create_directories((dir / name).parent_path());
        SF_INFO info{};
        info.samplerate = 48000;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* f = sf_open((dir / name).string().c_str(), SFM_WRITE, &info);
        std::vector<float> s(2 * 4800);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<float>(0.5 * std::sin(0.01 * static_cast<double>(i)));
        // sf_writef_float counts frames, not floats: 4800 here consumes all 9600 values of the
        // buffer.
        sf_writef_float(f, s.data(), 4800);
        sf_close(f);
    }
    void StartEngine() { Start(testsupport::TestOptions(true, dir.string())); }
};

TEST_F(ArrivingContentTest, ASceneLoadWaitsForItsPackageAndTheOnesBeforeIt) {
    StartEngine();
    SceneManager::LoadScene("Meta");
    auto load = SceneManager::LoadSceneAsync("Three");
    // Completes chapter3 before the first step, so the missing chapter2 is the one thing left that
    // can hold the load back.
    Write("scenes/Three.scene.json", R"({"objects": [{"name": "Here"}]})");
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_FALSE(load->isDone()) << "its own package is here, the one before it is not";
    auto wait = SceneManager::ContentWait();
    ASSERT_TRUE(wait);
    EXPECT_EQ(wait->package, "chapter2");
    EXPECT_EQ(wait->status.total, 2) << "without the page's report: the package's files";
    EXPECT_EQ(wait->status.loaded, 0);

    Write("scenes/Two.scene.json", R"({"objects": []})");
    Step();
    EXPECT_FLOAT_EQ(load->progress(), 0.5f) << "one of chapter2's two files is here";
    EXPECT_FALSE(load->isDone());
    // The second of chapter2's two files completes the package. Chapter3 has been complete since
    // before the first step, so a single step finishes the load.
    WriteWav("audio/two.wav");
    Step();
    EXPECT_TRUE(load->isDone());
    EXPECT_FALSE(load->failed());
    EXPECT_TRUE(SceneManager::GetSceneByName("Three").isLoaded());
    EXPECT_FALSE(SceneManager::ContentWait());
}

TEST_F(ArrivingContentTest, OperationsQueuedBehindAWaitingLoadKeepTheirOrder) {
    StartEngine();
    SceneManager::LoadScene("Meta");
    auto load = SceneManager::LoadSceneAsync("Two");
    // Meta's file is on disk and belongs to no package, so nothing but its place in the queue can
    // delay this load.
    auto meta = SceneManager::LoadSceneAsync("Meta");
    Step();
    EXPECT_FALSE(load->isDone());
    EXPECT_FALSE(meta->isDone()) << "a load queued after the waiting one waits behind it";
    Write("scenes/Two.scene.json", R"({"objects": []})");
    WriteWav("audio/two.wav");
    Step();
    EXPECT_TRUE(load->isDone());
    EXPECT_TRUE(meta->isDone());
    // Counting back from the end checks the order of the two queued loads without depending on how
    // many scenes were there before them.
    const int n = SceneManager::sceneCount();
    EXPECT_EQ(SceneManager::GetSceneAt(n - 2).name(), "Two");
    EXPECT_EQ(SceneManager::GetSceneAt(n - 1).name(), "Meta");
}

TEST_F(ArrivingContentTest, AClipOnItsWayLoadsSilentAndPlaysOnceItsFileIsHere) {
    StartEngine();
    testsupport::LogCapture errors({LogType::Error});
    auto clip = eng().assets().Load<AudioClip>("audio/two.wav");
    ASSERT_TRUE(clip) << "a clip of a package on its way loads";
    EXPECT_EQ(clip->samples(), 0) << "and is silent until its file arrives";
    WriteWav("audio/two.wav");
    // The same clip object is asked again without a second Load, so the change from 0 to 4800
    // samples comes from the file's arrival alone.
    EXPECT_EQ(clip->samples(), 4800);
    EXPECT_EQ(clip->channels(), 2);
    // The data is interleaved, so index 2 is the left sample of the second frame: 0.5 * sin(0.01 *
    // 2).
    EXPECT_FLOAT_EQ(clip->data()[2], 0.5f * std::sin(0.02f));
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.texts.empty()) << errors.texts.front();

    std::vector<std::string> failures;
    EXPECT_FALSE(eng().assets().Load<AudioClip>("audio/nowhere.wav", &failures))
        << "a file of no package is missing, as without packages";
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("no such content file"), std::string::npos);
}

TEST_F(ArrivingContentTest, ABadPackageListIsAnErrorAndNothingIsOnItsWay) {
    // The cases are a list that is not an object, a package without files, an absolute path, a
    // path climbing out of the folder and a file entry that is not a string.
    for (const char* bad : {R"([1, 2])", R"({"packages": [{"name": "x"}]})",
                            R"({"packages": [{"name": "x", "files": ["/etc/passwd"]}]})",
                            R"({"packages": [{"name": "x", "files": ["../outside.json"]}]})",
                            R"({"packages": [{"name": "x", "files": [3]}]})"}) {
        Write("packages.json", bad);
        // A new object for each case, so the emptiness checked below cannot be left over from an
        // earlier read.
        ContentPackages packages;
        std::string error;
        EXPECT_FALSE(packages.Read(dir.string(), error)) << bad;
        EXPECT_NE(error.find("packages.json"), std::string::npos) << error;
        EXPECT_TRUE(packages.empty()) << bad;
        // The valid list from SetUp named this scene, but the bad one has replaced it on disk, so
        // the scene must not count as on its way.
        EXPECT_FALSE(packages.Arriving("scenes/Two.scene.json"));
    }
}

}  // namespace
