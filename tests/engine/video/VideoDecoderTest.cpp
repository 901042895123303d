// The decoder and the video player on the committed clip (tests/fixtures/video/clip.webm: 30
// frames at 30 fps, 64 x 36, frame i a flat colour with red 8 i, a 440 Hz tone): frame count and
// rate, the picture at known times and after seeks both ways, the sound, the player's prepared
// state, its picture on the sprite, its sound on the mixer's Video group, its loop, and damaged
// or missing files.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/InputFile.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// Feeds the clip's bytes straight to the decoder, then plays the same clip through a VideoPlayer
// in stepped engine frames. Because each frame's red value encodes its number, FrameOf can tell
// from pixels alone which picture is really showing, and the tests compare that with what the
// decoder or player claims. The decoder tests go from opening through seeking and decode budgets
// to input that must be refused. The player tests share a fixture whose Make builds the whole
// object and whose error capture lives from SetUp to TearDown. Tests that need a working decoder
// skip themselves where the build has none.
std::string Fixture() {
    return std::string(RONDO_FIXTURES_DIR) + "/video";
}

// EXPECT rather than ASSERT, since ASSERT can only be used in functions that return void. If the
// read fails the test is marked failed and carries on with whatever was read.
std::string ClipBytes() {
    std::string bytes, error;
    EXPECT_TRUE(ReadInputFile(Fixture() + "/clip.webm", bytes, error)) << error;
    return bytes;
}

// The frame number a picture shows, read from its red channel at (x, y).
int FrameOf(const std::vector<uint8_t>& rgba, int width, int x = 32, int y = 18) {
    // Four bytes a pixel, rows packed without padding: the default point in a 64-wide picture is
    // byte (18 * 64 + 32) * 4 = 4736. Rounding absorbs small colour errors from compression: a red
    // of 123 gives 15.4 and still reads as frame 15.
    int red = rgba[static_cast<size_t>((y * width + x) * 4)];
    return static_cast<int>(std::lround(red / 8.0));
}

TEST(VideoDecoder, ReadsTheClipsFramesRateSizeAndSound) {
    if (!VideoDecoder::Available()) GTEST_SKIP() << "this build decodes no video";
    VideoDecoder d;
    std::string error;
    ASSERT_TRUE(d.Open(ClipBytes(), 48000, error)) << error;
    EXPECT_EQ(d.frameCount(), 30);
    EXPECT_DOUBLE_EQ(d.frameRate(), 30);
    EXPECT_EQ(d.width(), 64);
    EXPECT_EQ(d.height(), 36);
    EXPECT_NEAR(d.length(), 1.0, 0.01);
    EXPECT_EQ(d.currentFrame(), 0) << "the first picture is decoded by Open";
    EXPECT_EQ(FrameOf(d.rgba(), 64), 0);
    // About a second of stereo 440 Hz at half scale.
    const std::vector<float>& a = d.audio();
    // Samples are interleaved left and right, so the size is halved before dividing by the rate
    // asked of Open.
    EXPECT_NEAR(static_cast<double>(a.size()) / 2 / 48000, 1.0, 0.03);
    float peak = 0;
    int crossings = 0;
    // Steps by two to stay on the left channel; i - 2 is then the sample just before it on the
    // same channel, which is why the loop starts at 2.
    for (size_t i = 2; i < a.size(); i += 2) {
        peak = std::max(peak, std::abs(a[i]));
        // A tone changes sign twice a cycle, so a second of 440 Hz gives about 880 crossings,
        // halved below.
        crossings += (a[i - 2] < 0) != (a[i] < 0);
    }
    EXPECT_NEAR(peak, 0.5, 0.08);
    EXPECT_NEAR(crossings / 2.0, 440, 15);
}

TEST(VideoDecoder, ShowsThePictureOfAnyTimeForwardsAndBackwards) {
    if (!VideoDecoder::Available()) GTEST_SKIP() << "this build decodes no video";
    VideoDecoder d;
    std::string error;
    ASSERT_TRUE(d.Open(ClipBytes(), 48000, error)) << error;
    struct Case {
        double time;
        int frame;
    };
    // In order, then back across key frames (every 10 frames), then to the end and past it.
    for (Case c : {Case{0.05, 1}, Case{0.5, 15}, Case{0.51, 15}, Case{0.99, 29}, Case{0.2, 6},
                   Case{0.0, 0}, Case{0.7, 21}, Case{0.34, 10}, Case{5.0, 29}}) {
        // Times round down to the frame on show: 0.51 * 30 = 15.3 is frame 15, and 0.99 * 30 =
        // 29.7 is frame 29. A time past the end, such as 5.0, stays on the last frame.
        int64_t f = d.FrameAt(c.time);
        EXPECT_EQ(f, c.frame) << "at " << c.time;
        // A budget of 0 means no limit: one call has to reach the frame, even when that means
        // going back from 29 to 6.
        ASSERT_TRUE(d.DecodeTo(f, 0));
        EXPECT_EQ(d.currentFrame(), c.frame);
        EXPECT_EQ(FrameOf(d.rgba(), 64), c.frame) << "picture at " << c.time;
        // The frames are flat colours, so a wrong row length or a partly filled picture shows up
        // as a different number near the edge.
        EXPECT_EQ(FrameOf(d.rgba(), 64, 1, 1), c.frame) << "a corner pixel at " << c.time;
    }
    EXPECT_NEAR(d.FrameTime(15), 0.5, 0.002);
}

TEST(VideoDecoder, ABudgetDecodesAFewPicturesPerCallAndGetsThere) {
    if (!VideoDecoder::Available()) GTEST_SKIP() << "this build decodes no video";
    VideoDecoder d;
    std::string error;
    ASSERT_TRUE(d.Open(ClipBytes(), 48000, error)) << error;
    // Open has already decoded frame 0, so the count is taken as a difference. Frame 9 is nine
    // pictures away: calls of three reach 3, 6 and 9, and only the third returns true.
    int64_t before = d.decodedPictures();
    EXPECT_FALSE(d.DecodeTo(9, 3));
    EXPECT_EQ(d.decodedPictures() - before, 3);
    EXPECT_FALSE(d.DecodeTo(9, 3));
    EXPECT_TRUE(d.DecodeTo(9, 3));
    EXPECT_EQ(FrameOf(d.rgba(), 64), 9);
    // Far forwards it starts at the key frame instead of decoding everything between.
    before = d.decodedPictures();
    // Going on from frame 9 would take 13 pictures; from key frame 20 it takes just 20, 21 and 22.
    ASSERT_TRUE(d.DecodeTo(22, 0));
    EXPECT_EQ(d.decodedPictures() - before, 3) << "from key frame 20";
}

TEST(VideoDecoder, DamagedOrWrongFilesGiveOneLineErrors) {
    if (!VideoDecoder::Available()) GTEST_SKIP() << "this build decodes no video";
    std::string clip = ClipBytes();
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The first 200 bytes stay as they are, and from there every seventh byte is changed.
    std::string flipped = clip;
    for (size_t i = 200; i < flipped.size(); i += 7)
        flipped[i] = static_cast<char>(flipped[i] ^ 0x5a);
    for (const Case& c :
         {Case{"empty", ""}, Case{"text", "this is no video at all"},
          Case{"cut after the header", clip.substr(0, 120)}, Case{"bytes flipped", flipped}}) {
        VideoDecoder d;
        std::string error;
        // Either outcome is accepted for any of the cases; what matters is that each one ends in a
        // usable picture or a proper error.
        bool opened = d.Open(c.bytes, 48000, error);
        if (opened) {
            // A file damaged past its first picture still opens; every frame then reads safely.
            for (int64_t f = 0; f < d.frameCount(); ++f) d.DecodeTo(f, 0);
            // DecodeTo's result is ignored above, as damaged frames may fail. The picture buffer
            // must keep its full size all the same, so a caller can always copy a whole frame from
            // it.
            EXPECT_EQ(d.rgba().size(), 64u * 36u * 4u) << c.name;
            continue;
        }
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
        EXPECT_FALSE(d.isOpen());
    }
}

// Containers that name other files or addresses, saved under a clip's name. Each points at the
// committed clip (which would play), by absolute URL or relative to the working folder; none may
// be followed: only the Matroska reader looks at the bytes, and nothing else is ever opened.
TEST(VideoDecoder, ContainersThatReachForOtherFilesOrTheNetworkAreRefused) {
    if (!VideoDecoder::Available()) GTEST_SKIP() << "this build decodes no video";
    // Made absolute before the working folder changes, because the file URLs below need a full
    // path.
    const std::string folder = std::filesystem::canonical(Fixture()).string();
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"DASH manifest with a file:// base",
         "<?xml version=\"1.0\"?>\n<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" type=\"static\" "
         "mediaPresentationDuration=\"PT1S\" minBufferTime=\"PT1S\" "
         "profiles=\"urn:mpeg:dash:profile:isoff-on-demand:2011\">\n<BaseURL>file://" +
             folder +
             "/</BaseURL>\n<Period><AdaptationSet mimeType=\"video/webm\" codecs=\"vp9\">"
             "<Representation id=\"1\" bandwidth=\"100000\" width=\"64\" height=\"36\">"
             "<BaseURL>clip.webm</BaseURL></Representation></AdaptationSet></Period></MPD>\n"},
        {"ffconcat script, relative name", "ffconcat version 1.0\nfile 'clip.webm'\n"},
        {"ffconcat script, file: URL",
         "ffconcat version 1.0\nfile 'file:" + folder + "/clip.webm'\n"},
        {"HLS playlist",
         "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\nfile://" + folder +
             "/clip.webm\n#EXT-X-ENDLIST\n"},
        {"HLS playlist, relative name",
         "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\nclip.webm\n#EXT-X-ENDLIST\n"},
        {"SDP session on a multicast group",
         "v=0\no=- 0 0 IN IP4 127.0.0.1\ns=clip\nc=IN IP4 239.255.0.1/1\nt=0 0\n"
         "m=video 5004 RTP/AVP 96\na=rtpmap:96 VP9/90000\n"},
    };
    // Relative names in a script would be taken from the working folder: make that the clip's.
    const auto before = std::filesystem::current_path();
    // The working folder belongs to the whole process. The checks in the loop are all EXPECT, not
    // ASSERT, so a failure cannot return early and leave later tests in this folder.
    std::filesystem::current_path(folder);
    for (const Case& c : cases) {
        VideoDecoder d;
        std::string error;
        // The bytes hold only text and no picture of their own, so opening could succeed only by
        // following the name inside.
        EXPECT_FALSE(d.Open(c.bytes, 48000, error)) << c.name << " played another file";
        // The error must say the format was not recognised. A complaint about the named file would
        // mean the reader had already understood the reference.
        EXPECT_TRUE(error.starts_with("not a video file")) << c.name << ": " << error;
        EXPECT_EQ(error.find(folder), std::string::npos) << c.name << ": " << error;
        EXPECT_FALSE(d.isOpen()) << c.name;
    }
    std::filesystem::current_path(before);
}

// Player tests run with the fixture folder as content, so "clip.webm" and the mixer file are found
// by plain names. Make keeps the mixer in a member so that a test can look up its groups or change
// its volume later.
class VideoPlayerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        Start(testsupport::TestOptions(true, Fixture()));
        // Created after Start, so errors logged while the engine starts are not counted.
        _errors.emplace(std::initializer_list<LogType>{LogType::Error});
    }
    void TearDown() override {
        // Ended before the engine shuts down, so it takes in nothing logged during teardown.
        // Errors() must not be used after this point, as it refers into the capture.
        _errors.reset();
        EngineTest::TearDown();
    }
    VideoPlayer& Make(const std::string& url, bool loop = false) {
        GameObject& go = GameObject::Create("Screen");
        // Kept inactive until the url, loop flag and sound source are set, so the player first
        // becomes active with everything in place.
        go.SetActive(false);
        go.AddComponent<SpriteRenderer>();
        auto& source = go.AddComponent<AudioSource>();
        // The source must not start by itself; the player decides when the sound begins.
        source.SetPlayOnAwake(false);
        mixer = eng().assets().Load<AudioMixer>("Video.mixer.json");
        EXPECT_NE(mixer, nullptr);
        // Make returns a reference and so cannot use ASSERT; the check keeps a failed load from
        // dereferencing null.
        if (mixer) source.SetOutputAudioMixerGroup(mixer->FindGroup("Video"));
        auto& video = go.AddComponent<VideoPlayer>();
        video.url = url;
        video.isLooping = loop;
        video.audioSource = &source;
        go.SetActive(true);
        return video;
    }
    std::shared_ptr<AudioMixer> mixer;
    std::optional<testsupport::LogCapture> _errors;
    std::vector<std::string>& Errors() { return _errors->texts; }
};

TEST_F(VideoPlayerTest, IsPreparedOnlyOnceTheFirstPictureIsOnTheSpriteAndThenPlaysInStep) {
    if (!VideoDecoder::Available()) GTEST_SKIP() << "this build decodes no video";
    VideoPlayer& video = Make("clip.webm");
    EXPECT_FALSE(video.isPrepared());
    EXPECT_FALSE(video.isPlaying());
    // A single step takes the player from unprepared to playing, with the first picture already on
    // the sprite.
    Step(1.0 / 30);
    ASSERT_TRUE(video.isPrepared());
    EXPECT_TRUE(video.isPlaying());
    auto* renderer = video.GetComponent<SpriteRenderer>();
    ASSERT_NE(renderer->sprite, nullptr);
    EXPECT_EQ(renderer->sprite, video.sprite());
    EXPECT_EQ(video.frameCount(), 30);
    // Taken once and read again after every step, so new pictures have to arrive in this same
    // texture.
    const Texture2D& texture = *video.sprite()->texture();
    for (int i = 1; i <= 20; ++i) {
        Step(1.0 / 30);
        std::vector<uint8_t> pixels(texture.pixels(), texture.pixels() + 64 * 36 * 4);
        EXPECT_EQ(FrameOf(pixels, 64), video.frame()) << "frame " << i;
    }
    // The loop only shows that picture and frame number agree, which would also hold if both stood
    // still. Twenty steps of 1/30 s must have moved them to frame 20.
    EXPECT_EQ(video.frame(), 20);
    // The sound plays on the mixer's Video group, at the video time.
    auto* source = video.audioSource.get();
    ASSERT_NE(source->clip(), nullptr);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->outputAudioMixerGroup(), mixer->FindGroup("Video"));
    EXPECT_NEAR(source->time(), video.time(), 0.05);
    // Checked without a step in between: the seek has to move the sound to 5 / 30 = 0.167 s at
    // once, and more closely than the 0.05 s allowed during play.
    video.SetFrame(5);
    EXPECT_NEAR(video.time(), 5.0 / 30, 0.002);
    EXPECT_NEAR(source->time(), video.time(), 0.002);
    video.Pause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(VideoPlayerTest, ItsSoundIsHeardFromTheFrameItStartsAndFollowsTheVideoGroupsVolume) {
    if (!VideoDecoder::Available()) GTEST_SKIP() << "this build decodes no video";
    const std::string wav = testsupport::PerTestPath("video-sound", ".wav").string();
    auto o = testsupport::TestOptions(true, Fixture());
    o.wavFile = wav;
    // SetUp has already started an engine without a WAV file; starting again with these options
    // comes before Make, so the player belongs to the engine that records.
    Start(o);
    // The silence puts the start of the sound away from the start of the file, so a sound that
    // began too early would be noticed.
    for (int i = 0; i < 6; ++i) Step(1.0 / 30);  // 0.2 s of silence first
    VideoPlayer& video = Make("clip.webm");
    double started = -1;
    Subscription s = video.started.Subscribe([&] { started = Time::unscaledTime(); });
    for (int i = 0; i < 12; ++i) Step(1.0 / 30);  // 0.4 s of the tone
    ASSERT_GT(started, 0);
    mixer->SetFloat("Video Volume", -80);
    for (int i = 0; i < 9; ++i) Step(1.0 / 30);  // the Video group silenced
    engine_.reset();                             // closes the WAV

    std::string error;
    auto clip = AudioClip::LoadFile(wav, 0, error);
    ASSERT_NE(clip, nullptr) << error;
    const int rate = clip->frequency(), channels = clip->channels();
    // Peak of the first channel between two times in seconds, stopping at the clip's end if the
    // range runs past it.
    auto level = [&](double from, double to) {
        double peak = 0;
        for (int f = static_cast<int>(from * rate);
             f < static_cast<int>(to * rate) && f < clip->samples(); ++f)
            peak = std::max(peak, static_cast<double>(std::abs(clip->data()[f * channels])));
        return peak;
    };
    // Finds the first sample above a small threshold; the loop ends as soon as one is set.
    int first = -1;
    for (int f = 0; f < clip->samples() && first < 0; ++f)
        if (std::abs(clip->data()[f * channels]) > 0.01f) first = f;
    ASSERT_GE(first, 0) << "the video's sound was never heard";
    // The frame that starts the video mixes its first samples: within one frame of it.
    EXPECT_NEAR(static_cast<double>(first) / rate, started - 1.0 / 30, 1.0 / 30 + 0.005);
    // Mixing begins about a frame before `started`, so the 12 steps of tone last until about 0.37
    // s after it and the 9 silenced ones until about 0.67 s. Both windows stay inside their
    // stretch, and the second leaves about 0.13 s for the new volume to take hold.
    EXPECT_GT(level(started + 0.05, started + 0.35), 0.2) << "the tone plays";
    EXPECT_LT(level(started + 0.5, started + 0.65), 0.01) << "the Video group's volume silences it";
}

TEST_F(VideoPlayerTest, ALoopingVideoStartsOverAndSaysSo) {
    if (!VideoDecoder::Available()) GTEST_SKIP() << "this build decodes no video";
    VideoPlayer& video = Make("clip.webm", true);
    int loops = 0;
    Subscription s = video.loopPointReached.Subscribe([&] { ++loops; });
    // 75 steps are 2.5 s of a one-second clip: the end is passed twice and play stops halfway
    // through the third round, so being a frame off does not change the count.
    for (int i = 0; i < 75; ++i) Step(1.0 / 30);
    EXPECT_EQ(loops, 2);
    EXPECT_TRUE(video.isPlaying());
    EXPECT_LT(video.time(), 1.0);
}

TEST_F(VideoPlayerTest, AMissingOrDamagedFileLogsOneErrorHidesThePictureAndNeverPrepares) {
    std::filesystem::path damaged = testsupport::PerTestPath("damaged", ".webm");
    for (const std::string url : {"missing.webm", "../outside.webm", "notes.txt"}) {
        // Players from earlier rounds are still in the scene, so the list is emptied each time;
        // the count below also fails if one of them logs again.
        _errors->Clear();
        VideoPlayer& video = Make(url);
        // A full second of frames, so an error repeated on every frame, or a late retry, would
        // break the count of one.
        for (int i = 0; i < 30; ++i) Step(1.0 / 30);
        EXPECT_FALSE(video.isPrepared()) << url;
        EXPECT_FALSE(video.isPlaying()) << url;
        EXPECT_FALSE(video.error().empty()) << url;
        ASSERT_EQ(Errors().size(), 1u) << url;
        EXPECT_NE(Errors()[0].find(url), std::string::npos) << Errors()[0];
        EXPECT_FALSE(video.GetComponent<SpriteRenderer>()->enabled()) << "the still behind shows";
    }
}

}  // namespace
