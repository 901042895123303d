// The sound manager on a running headless mixer: one voice per sound asset and DSP time,
// starts and ends on the DSP clock, and release of the voices once they are done.

#include <gtest/gtest.h>

#include <cmath>

#include "Game/Audio/SoundManager.h"
#include "Game/Audio/SoundSet.h"
#include "SoundTestSupport.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/DspClock.h"
#include "support/EngineFixture.h"

using namespace soundtest;
using engine::GameObject;

namespace {

// Runs the sound manager on an engine whose clock advances a sixtieth of a second with each Step,
// so starts, ends and releases can be checked to the frame. StartAudio has to come first in a
// test: it starts the engine, adds the audio system and gives the manager a template to make
// voices from. The manager files each request under its sound and DSP time, and its per-frame
// sweep later returns finished voices to a free list. Tests reach the voices by name, numbered
// from 0 in the order they were made.
class SoundManagerTest : public testsupport::EngineTest {
protected:
    // Left empty so that a test can attach a log recorder or choose the number of real voices
    // before the engine and its audio start.
    void SetUp() override {}
    void StartAudio(int realVoices = 32) {
        Start(testsupport::TestOptions());
        // Set before the system is added, because the audio system reports this count as soon as
        // it is created.
        eng().settings().audio.realVoices = realVoices;
        eng().AddSystem<engine::AudioSystem>(eng());
        voiceTemplate = std::make_unique<GameObject>("Voice");
        voiceTemplate->AddComponent<engine::AudioSource>();
        voiceTemplate->AddComponent<PooledSound>();
        manager = &GameObject::Create("Sounds").AddComponent<SoundManager>();
        manager->templateObject = voiceTemplate->GetComponent<PooledSound>();
    }
    static PooledSound& Voice(int number) {
        GameObject* go = GameObject::Find("Voice " + std::to_string(number));
        EXPECT_TRUE(go) << "no voice " << number;
        return *go->GetComponent<PooledSound>();
    }
    // Counts names upwards from 0 and stops at the first gap. Free voices keep their number, so
    // this is how many voices were made, not how many are in use.
    static int VoiceCount() {
        int n = 0;
        while (GameObject::Find("Voice " + std::to_string(n))) ++n;
        return n;
    }

    std::unique_ptr<GameObject> voiceTemplate;
    SoundManager* manager = nullptr;
};

TEST_F(SoundManagerTest, LogsTheRealAudioConfigurationAtCreation) {
    LogRecorder log;
    StartAudio(3);
    ASSERT_FALSE(log.lines.empty());
    // The configuration must be the last line logged during the start, after anything the other
    // systems write.
    EXPECT_EQ(log.lines.back().text,
              "Current audio settings - Sample Rate: 48000, Speaker Mode: Stereo, DSP Buffer Size: "
              "512, #Voices: 3 real | 512 virtual");
}

TEST_F(SoundManagerTest, OneVoicePerSoundAssetAndDspTime) {
    StartAudio();
    auto a = MakeSound(Clip(100)), b = MakeSound(Clip(100));
    Step();
    manager->PlaySound(*a, 1.0);
    manager->PlaySound(*a, 1.0);  // a second block on the same beat
    EXPECT_EQ(VoiceCount(), 1);
    manager->PlaySound(*a, 1.5);
    manager->PlaySound(*b, 1.0);
    EXPECT_EQ(VoiceCount(), 3);
    // Unscheduled plays while the clock stands still share the key of "now".
    manager->PlaySound(*b);
    // The f suffix matters: a float here is a volume, while a double would be a start time. Read
    // as a time, 0.5 would make a fifth key and a fifth voice.
    manager->PlaySound(*b, 0.5f);
    EXPECT_EQ(VoiceCount(), 4);
    EXPECT_EQ(manager->PlayingCount(), 4u);
    EXPECT_TRUE(manager->IsPlaying(TimedObject(1.0, *a)));
}

TEST_F(SoundManagerTest, APastRequestStartsAtOnceAndEndsOneClipLengthLater) {
    StartAudio();
    for (int i = 0; i < 6; ++i) Step();  // the clock is at 0.1 s
    const double now = engine::DspClock::time();
    auto s = MakeSound(Clip(RATE / 4));
    manager->PlaySound(*s, 0.02);
    PooledSound& v = Voice(0);
    // The end counts from the actual start: 0.1 + 0.25 = 0.35 s, not 0.02 + 0.25 = 0.27 s, which
    // would cut the clip short.
    EXPECT_DOUBLE_EQ(v.EndTime(), now + 0.25);
    EXPECT_EQ(v.TimedObject(), TimedObject(0.02, *s)) << "the key keeps the requested time";
    EXPECT_TRUE(v.IsPlaying());
    Step();
    // One frame is 48000 / 60 = 800 samples.
    EXPECT_EQ(v.Source()->timeSamples(), 800) << "it has sounded for one whole frame";
}

TEST_F(SoundManagerTest, AVoiceIsReleasedInTheFirstFramePastEndPlusBuffer) {
    StartAudio();
    auto s = MakeSound(Clip(RATE));  // exactly one second
    manager->PlaySound(*s, 0.5);
    PooledSound& v = Voice(0);
    EXPECT_DOUBLE_EQ(v.EndTime(), 1.5);
    const double due = 1.5 + SoundManager::END_TIME_BUFFER;
    double seen = 0;  // the clock the sweep reads in the frame
    // The clock is read before Step because the sweep inside Step sees that value. The 3 s limit
    // makes the test fail instead of hanging if the voice is not released.
    while (manager->QueuedCount() == 1 && seen < 3) {
        seen = engine::DspClock::time();
        Step();
    }
    EXPECT_GT(seen, due);
    // One frame earlier the clock had not yet passed the due time, so the release came neither
    // early nor a frame late.
    EXPECT_LE(seen - 1.0 / 60, due + 1e-9) << "released in the first frame past " << due;
    EXPECT_EQ(manager->FreeCount(), 1u);
    EXPECT_EQ(manager->PlayingCount(), 0u);
    EXPECT_FALSE(v.Source()->clip()) << "a released voice holds no clip";
    // The free voice serves the next request.
    manager->PlaySound(*s, 4.0);
    EXPECT_EQ(VoiceCount(), 1);
    EXPECT_EQ(manager->FreeCount(), 0u);
}

TEST_F(SoundManagerTest, ASoundingVoiceWaitsButAVirtualOneIsReleasedWhenDue) {
    // With a single real voice, the loud loop holds it and the quiet sound is pushed to virtual.
    StartAudio(1);
    auto& loud = GameObject::Create("Loud").AddComponent<engine::AudioSource>();
    loud.SetClip(Clip(RATE, 0.9f));
    loud.SetLoop(true);
    loud.Play();
    Step();
    auto quiet = MakeSound(Clip(RATE / 10), 0.05f);
    manager->PlaySound(*quiet);
    PooledSound& v = Voice(0);
    v.Source()->SetLoop(true);  // never plays out by itself
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_TRUE(v.IsPlaying());
    ASSERT_TRUE(v.IsVirtual());
    // Thirty frames in all make half a second, well past the quiet clip's 0.1 s, so its looping
    // alone does not keep a virtual voice.
    for (int i = 0; i < 25; ++i) Step();
    EXPECT_EQ(manager->QueuedCount(), 0u) << "virtual and due: released";
    EXPECT_FALSE(v.IsPlaying()) << "and stopped";
    EXPECT_EQ(manager->PlayingCount(), 0u);

    // The same voice, now the only one sounding, is kept while it plays.
    loud.Stop();
    manager->PlaySound(*quiet);
    EXPECT_EQ(&Voice(0), &v);
    v.Source()->SetLoop(true);
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_FALSE(v.IsVirtual());
    EXPECT_EQ(manager->QueuedCount(), 1u) << "sounding: asked again every frame";
}

TEST_F(SoundManagerTest, VolumeIsTheSoundsTimesTheCallersAndASetKeepsItsOwn) {
    StartAudio();
    auto member = MakeSound(Clip(100), 0.2f);
    auto set = std::make_shared<SoundSet>();
    set->sounds = {member};
    set->volume = 0.8f;
    manager->PlaySound(*set, 1.0, 0.5f);
    // 0.8 of the set times 0.5 of the caller. The member's own 0.2 stays out, or the result would
    // be 0.08.
    EXPECT_FLOAT_EQ(Voice(0).Source()->volume(), 0.4f);
    EXPECT_EQ(Voice(0).Source()->clip(), member->clip);
}

TEST_F(SoundManagerTest, ACancelWithdrawsTheVoicesNotYetStartedAndLetsTheSoundingOnesPlayOut) {
    StartAudio();
    auto s = MakeSound(Clip(2 * RATE)), other = MakeSound(Clip(RATE));
    Step();
    const double now = engine::DspClock::time();
    manager->PlaySound(*s);             // sounding from now
    manager->PlaySound(*s, now + 0.5);  // the coming beat
    manager->PlaySound(*s, now + 1.0);  // the one after
    manager->PlaySound(*other, now + 0.5);
    Step();
    // No voice has come free yet, so the numbers follow the order of the four plays above.
    PooledSound &sounding = Voice(0), &coming = Voice(1), &later = Voice(2), &kept = Voice(3);
    manager->CancelSound(*s, now + 1.0);
    EXPECT_FALSE(manager->IsPlaying(TimedObject(now + 1.0, *s))) << "that instant only";
    EXPECT_TRUE(manager->IsPlaying(TimedObject(now + 0.5, *s)));
    manager->CancelSound(*s);
    EXPECT_EQ(manager->PlayingCount(), 2u) << "the sounding voice and the other sound";
    // 1.2 s lies past both withdrawn starts (0.5 and 1.0) but before the ends of the sounding
    // voice (2.0) and the kept one (1.5).
    RunUntil(now + 1.2);
    EXPECT_TRUE(sounding.IsPlaying()) << "a voice already heard plays out";
    EXPECT_FALSE(coming.IsPlaying());
    EXPECT_FALSE(later.IsPlaying());
    EXPECT_TRUE(kept.IsPlaying()) << "another sound at the same instant is not touched";
    // The instant can be booked again, and the withdrawn voices come back to the pool.
    manager->PlaySound(*s, now + 1.5);
    EXPECT_TRUE(manager->IsPlaying(TimedObject(now + 1.5, *s)));
    // The new booking ends at 1.5 + 2 = 3.5 s, which leaves 0.3 s for the end buffer and the
    // sweep.
    RunUntil(now + 3.8);
    EXPECT_EQ(manager->PlayingCount(), 0u);
    EXPECT_EQ(manager->QueuedCount(), 0u);
}

TEST_F(SoundManagerTest, DestroyingAQueuedVoiceForgetsItsKey) {
    StartAudio();
    auto s = MakeSound(Clip(RATE));
    manager->PlaySound(*s, 2.0);
    // The voice is not due until after 2 s, so the counts below can drop only through its
    // destruction, not through the sweep.
    engine::Destroy(&Voice(0).gameObject());
    Step();
    EXPECT_EQ(manager->QueuedCount(), 0u);
    EXPECT_EQ(manager->PlayingCount(), 0u);
    manager->PlaySound(*s, 2.0);
    EXPECT_EQ(manager->PlayingCount(), 1u) << "the same sound and time can be scheduled again";
}

}  // namespace
