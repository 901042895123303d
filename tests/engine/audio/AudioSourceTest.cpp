// Sources in a running headless engine: the offline output's lockstep clock, the WAV file, the
// voice trace, content-authored sources and clips read from files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sndfile.h>

#include "AudioTestSupport.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Content.h"
#include "engine/core/DspClock.h"
#include "engine/core/Log.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;
using namespace audiotest;
namespace fs = std::filesystem;

namespace {

// Reads the whole file and keeps the first sample of each interleaved frame. A file that cannot be
// opened gives an empty vector and leaves `rate` untouched.
std::vector<float> ReadLeft(const std::string& path, int* rate = nullptr) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return {};
    std::vector<float> all(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(f, all.data(), info.frames);
    sf_close(f);
    if (rate) *rate = info.samplerate;
    std::vector<float> left;
    for (size_t i = 0; i < all.size(); i += static_cast<size_t>(info.channels))
        left.push_back(all[i]);
    return left;
}

class AudioSourceTest : public testsupport::EngineTest {
protected:
    // Deliberately empty: it replaces the base SetUp so that each test can choose its options and
    // audio settings before the engine and the AudioSystem start.
    void SetUp() override {}
    void StartAudio(std::string wav = "", std::string trace = "") {
        auto o = testsupport::TestOptions();
        o.wavFile = std::move(wav);
        o.traceFile = std::move(trace);
        Start(o);
        eng().AddSystem<AudioSystem>(eng());
    }
    // Play-on-awake is switched off before the clip is set, so the source stays quiet until the
    // test plays it and the frame counts start from a known call.
    AudioSource& MakeSource(const char* name, std::shared_ptr<AudioClip> clip) {
        auto& go = GameObject::Create(name);
        auto& s = go.AddComponent<AudioSource>();
        s.SetPlayOnAwake(false);
        s.SetClip(std::move(clip));
        return s;
    }
    std::string Temp(const char* name) { return (fs::path(::testing::TempDir()) / name).string(); }
};

TEST_F(AudioSourceTest, HeadlessClockMovesInLockstepWithFrames) {
    StartAudio();
    for (int i = 1; i <= 7; ++i) {
        Step(1.0 / 60);
        // One step of 1/60 s at 48000 Hz is exactly 800 frames, so the clock reads 800, 1600 and
        // so on up to 5600, with no rounding to drift.
        EXPECT_EQ(DspClock::frames(), 800 * i);
    }
    EXPECT_EQ(AudioSystem::Instance()->outputName(), std::string("offline"));
    AudioConfiguration c = AudioSystem::GetConfiguration();
    EXPECT_EQ(c.sampleRate, 48000);
    EXPECT_EQ(c.speakerMode, "Stereo");
    EXPECT_EQ(c.dspBufferSize, 512);
    EXPECT_EQ(c.numRealVoices, 32);
}

TEST_F(AudioSourceTest, ScheduledNotesLandOnTheirFramesInTheWavAndTheTrace) {
    const std::string wav = Temp("rondo-audio-sched.wav"), trace = Temp("rondo-audio-sched.jsonl");
    StartAudio(wav, trace);
    auto& a = MakeSource("NoteA", ConstantClip(200));
    auto& b = MakeSource("NoteB", ConstantClip(200));
    Step();                      // the clock is at frame 800 now
    a.PlayScheduled(0.0500104);  // frame 2400.5 -> 2400 (2400.4992)
    b.PlayScheduled(0.001);      // already mixed: starts at frame 800
    EXPECT_TRUE(a.isPlaying()) << "a scheduled source reports playing at once";
    // Nine steps after the first make ten in all: 10 * 800 gives the 8000 frames expected in the
    // WAV.
    for (int i = 0; i < 9; ++i) Step();
    engine_.reset();  // closes the WAV and the trace

    auto left = ReadLeft(wav);
    ASSERT_EQ(left.size(), 8000u);
    // NoteB fills frames 800 to 999 with its 200 samples. Searching again from 1000 therefore
    // finds the start of NoteA at 2400, and its last sample is at 2400 + 200 - 1 = 2599.
    EXPECT_EQ(FirstNonZero(left), 800);
    EXPECT_EQ(FirstNonZero(left, 1000), 2400);
    EXPECT_EQ(LastNonZero(left), 2599);

    std::ifstream in(trace);
    std::vector<Json> voices;
    for (std::string line; std::getline(in, line);) {
        Json j = Json::parse(line);
        if (j["kind"] == "voice") voices.push_back(j);
    }
    // The trace lists voices in the order they start, not the order they were scheduled: NoteB
    // comes first although NoteA was scheduled before it. NoteA's dsp time is that of its whole
    // frame, 2400 / 48000 = 0.05, not the 0.0500104 asked for.
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_EQ(voices[0]["source"], "NoteB");
    EXPECT_EQ(voices[0]["frame"], 800);
    EXPECT_EQ(voices[1]["source"], "NoteA");
    EXPECT_EQ(voices[1]["clip"], "constant");
    EXPECT_EQ(voices[1]["frame"], 2400);
    EXPECT_DOUBLE_EQ(voices[1]["dsp"].get<double>(), 0.05);
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndOneShotsShareTheSource) {
    StartAudio();
    // The ramp lasts a full second, so the few steps played here never reach the loop point and
    // timeSamples simply counts up.
    auto& s = MakeSource("Loop", RampClip(RATE));
    s.SetLoop(true);
    s.Play();
    Step();
    s.Pause();
    EXPECT_FALSE(s.isPlaying());
    Step();
    Step();
    // The first step played 800 frames and the two paused steps added none. One more step after
    // UnPause gives 1600.
    EXPECT_EQ(s.timeSamples(), 800);
    s.UnPause();
    Step();
    EXPECT_EQ(s.timeSamples(), 1600);
    EXPECT_NEAR(s.time(), 1600.0 / RATE, 1e-6);

    s.PlayOneShot(ConstantClip(RATE), 0.5f);
    Step();
    // The loop and the one-shot each take a real voice although they come from the same source.
    EXPECT_EQ(AudioSystem::Instance()->mixer().realVoicesLastBlock(), 2);
    s.Stop();
    Step();
    EXPECT_EQ(AudioSystem::Instance()->mixer().realVoicesLastBlock(), 0)
        << "Stop ends the one-shot too";
    EXPECT_FALSE(s.isPlaying());
    s.UnPause();
    EXPECT_FALSE(s.isPlaying()) << "a stopped source does not resume";
}

TEST_F(AudioSourceTest, VirtualSourceReportsItAndRecovers) {
    auto o = testsupport::TestOptions();
    Start(o);
    // The limit is set between Start and AddSystem, so it is already in the settings when the
    // AudioSystem is created.
    eng().settings().audio.realVoices = 1;
    eng().AddSystem<AudioSystem>(eng());
    auto& loud = MakeSource("Loud", ConstantClip(RATE));
    auto& quiet = MakeSource("Quiet", ConstantClip(RATE));
    // With one real voice for two playing sources, the quieter one has to give way. It goes
    // virtual but still reports that it is playing.
    quiet.SetVolume(0.1f);
    loud.Play();
    quiet.Play();
    Step();
    EXPECT_TRUE(quiet.isVirtual());
    EXPECT_TRUE(quiet.isPlaying());
    EXPECT_FALSE(loud.isVirtual());
    // Stopping the loud source frees the real voice, and the next step gives it to the quiet one
    // without a new Play.
    loud.Stop();
    Step();
    EXPECT_FALSE(quiet.isVirtual());
}

TEST_F(AudioSourceTest, WhenEveryVoiceIsTakenAPlayIsDroppedWithOneWarningUntilOneFrees) {
    Start(testsupport::TestOptions());
    // Room for two voices in all: A and B take them, so both plays of C find none free, yet they
    // must produce a single warning between them.
    eng().settings().audio.virtualVoices = 2;
    eng().AddSystem<AudioSystem>(eng());
    testsupport::LogCapture log({LogType::Warning});
    auto& warnings = log.texts;
    auto& a = MakeSource("A", ConstantClip(RATE));
    auto& b = MakeSource("B", ConstantClip(RATE));
    auto& c = MakeSource("C", ConstantClip(RATE));
    a.Play();
    b.Play();
    c.Play();
    c.Play();
    Step();
    EXPECT_FALSE(c.isPlaying());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("voices are in use"), std::string::npos);
    // Destroying A's object gives its voice back, with a step in between for that to take effect.
    // C must be played again, because its earlier plays were dropped rather than queued.
    Destroy(&a.gameObject());
    Step();
    c.Play();
    Step();
    EXPECT_TRUE(c.isPlaying());
    EXPECT_TRUE(b.isPlaying());
}

// Adds a scratch content folder holding a copy of the project's mixer file and a one-second 1 kHz
// tone at 44100 Hz. Tests write their prefabs into it and start the engine on it themselves.
class AudioContentTest : public AudioSourceTest {
protected:
    fs::path dir;
    void SetUp() override {
        dir = testsupport::PerTestPath("rondo-audio-content");
        fs::remove_all(dir);
        fs::create_directories(dir / "audio");
        fs::copy_file(fs::path(RONDO_CONTENT_DIR) / "audio/Main.mixer.json",
                      dir / "audio/Main.mixer.json");
        WriteWav(dir / "audio/tone44k.wav", 44100, 1000.0, 44100);
    }
    // Writes a mono float sine with a peak of 0.5, the level that the resampling test expects to
    // find again.
    static void WriteWav(const fs::path& path, int rate, double hz, int frames) {
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* f = sf_open(path.string().c_str(), SFM_WRITE, &info);
        std::vector<float> s(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i)
            s[static_cast<size_t>(i)] =
                static_cast<float>(0.5 * std::sin(2 * M_PI * hz * i / rate));
        sf_writef_float(f, s.data(), frames);
        sf_close(f);
    }
    // Returns the name relative to the content folder, the form in which the asset database is
    // asked for files.
    std::string WriteFile(const char* name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return name;
    }
};

TEST_F(AudioContentTest, AuthoredSourceReadsClipAndGroupAndResamplesToTheMixerRate) {
    auto o = testsupport::TestOptions(false, dir.string());
    Start(o);
    AssetDatabase& db = eng().assets();
    WriteFile("Voice.prefab.json", R"({"name": "Voice", "components": [{"type": "AudioSource",
        "clip": "audio/tone44k.wav", "volume": 0.5, "loop": true, "playOnAwake": false,
        "output": "audio/Main.mixer.json#Effects"}]})");
    std::vector<std::string> errors;
    auto prefab = db.LoadPrefab("Voice.prefab.json", &errors);
    ASSERT_TRUE(prefab) << (errors.empty() ? "" : errors.front());
    ASSERT_TRUE(errors.empty()) << errors.front();
    auto* source = prefab->root().GetComponent<AudioSource>();
    ASSERT_TRUE(source);
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
    EXPECT_TRUE(source->loop());
    ASSERT_TRUE(source->outputAudioMixerGroup());
    EXPECT_EQ(source->outputAudioMixerGroup()->name(), "Effects");

    const AudioClip& clip = *source->clip();
    EXPECT_EQ(clip.name(), "tone44k");
    // The file's 44100 frames at 44100 Hz become 48000 at the mixer's 48000 Hz, so the length
    // stays one second.
    EXPECT_EQ(clip.frequency(), 48000);
    EXPECT_EQ(clip.samples(), 48000);
    EXPECT_DOUBLE_EQ(clip.lengthDouble(), 1.0);
    // Still a 1 kHz tone: 2000 sign changes in one second, away from the filter's edges.
    int crossings = 0;
    // Starts at 1001 because each sample is compared with the one before it. About 46000 of the
    // 48000 samples are covered, so 2000 * 46000 / 48000 gives 1916 expected crossings, and the
    // tolerance of 2 allows for where the window cuts the wave.
    for (int i = 1001; i < 47000; ++i)
        crossings += (clip.data()[i - 1] < 0) != (clip.data()[i] < 0);
    EXPECT_NEAR(crossings, 2000 * 46000 / 48000, 2);
    float peak = 0;
    // A 1 kHz cycle is 48 samples at this rate, so some sample lies within half a step of the
    // crest, at 0.4989 or more. That is well inside the tolerance of 0.005.
    for (int i = 1000; i < 47000; ++i) peak = std::max(peak, std::fabs(clip.data()[i]));
    EXPECT_NEAR(peak, 0.5f, 0.005f) << "the filter passes the tone at its own level";
}

TEST_F(AudioContentTest, BadAudioReferencesAreClearErrorsNamingTheField) {
    auto o = testsupport::TestOptions(false, dir.string());
    Start(o);
    WriteFile("broken.ogg", "not really audio");
    struct Case {
        const char* field;
        const char* value;
        const char* expect;
    };
    // The values carry their own JSON quotes because they are pasted into the prefab text as they
    // stand. The cases are a clip that is not audio, a group the mixer lacks, a clip file that
    // does not exist and an output whose file is not a mixer.
    const Case cases[] = {{"clip", "\"broken.ogg\"", "broken.ogg"},
                          {"output", "\"audio/Main.mixer.json#Drums\"", "Drums"},
                          {"clip", "\"audio/missing.wav\"", "no such content file"},
                          {"output", "\"broken.ogg#Music\"", "broken.ogg"}};
    int index = 0;
    for (Case c : cases) {
        // Names run from Bad0 to Bad3, so every case loads a prefab file of its own.
        std::string name = "Bad" + std::to_string(index++) + ".prefab.json";
        // For the first case the component ends as "clip": "broken.ogg"}]}. The raw string stops
        // just after the quote that opens the field's name.
        WriteFile(name.c_str(),
                  std::string(R"({"name": "Voice", "components": [{"type": "AudioSource", ")") +
                      c.field + "\": " + c.value + "}]}");
        std::vector<std::string> errors;
        // Each case as in a scene of its own: a failed asset is reported once a scene.
        eng().assets().ForgetFailures();
        eng().assets().LoadPrefab(name, &errors);
        ASSERT_FALSE(errors.empty()) << c.value;
        // The first error must name both the field and the cause, so that an author can find the
        // faulty line in the prefab.
        EXPECT_NE(errors.front().find(c.field), std::string::npos) << errors.front();
        EXPECT_NE(errors.front().find(c.expect), std::string::npos) << errors.front();
    }
}

}  // namespace

// A file's frames are read when the clip is first used, not when it loads: a clip whose file
// is gone by then is silent and says why, and one still there plays as loaded.
TEST_F(AudioContentTest, FramesAreDecodedOnFirstUseAndAFileGoneByThenIsSilentWithAnError) {
    Start(testsupport::TestOptions(false, dir.string()));
    WriteWav(dir / "audio/other.wav", 48000, 500.0, 4800);
    std::string error;
    // Both files exist at this point, so both loads succeed. The clips differ only in what happens
    // to their files before the frames are needed.
    auto kept = AudioClip::LoadFile((dir / "audio/tone44k.wav").string(), 48000, error);
    auto gone = AudioClip::LoadFile((dir / "audio/other.wav").string(), 48000, error);
    ASSERT_TRUE(kept && gone) << error;
    // Asked while the file is still there: these answers must not decode the frames, or samples()
    // below would give 4800 instead of 0.
    EXPECT_EQ(gone->channels(), 1);
    EXPECT_EQ(gone->frequency(), 48000);
    fs::remove(dir / "audio/other.wav");
    testsupport::LogCapture errors({LogType::Error});
    EXPECT_EQ(kept->samples(), 48000);
    EXPECT_EQ(gone->samples(), 0);
    EXPECT_EQ(gone->lengthDouble(), 0.0);
    // Both samples() and lengthDouble() ran on the clip whose file is gone, but the failure is
    // reported once, not on every use.
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_NE(errors.texts[0].find("other.wav"), std::string::npos) << errors.texts[0];
}
