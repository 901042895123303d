#pragma once
// Plays a video file from the content folder: its pictures on a sprite renderer (the one on
// this object unless `renderer` names another), its sound on an audio source (whose mixer group
// the content sets, the mixer's Video group for the intermissions), both following the video
// time. The file is read and the first picture decoded on the first frame after the player
// wakes up; isPrepared turns true then. Time runs with the scaled frame time, so a headless run
// steps the video by the fixed frame length and pauses with the game. Pictures are decoded on
// the main thread up to the one due, at most `decodeBudget` a frame in windowed play (all that
// are due in a headless run, so its screenshots repeat exactly).
//
// A file that is missing, damaged or not a video logs one error naming the object and the
// file, hides the renderer (so whatever lies behind it, the scene's still background, shows)
// and leaves the player unprepared with `error()` set; nothing else happens.
//
// Without `url` the player only keeps time over `length` seconds (and is prepared at once).
//
//   {"type": "VideoPlayer", "url": "video/Intermission1.webm", "isLooping": true,
//    "audioSource": {"ref": 12}, "pixelsPerUnit": 20}
//
// Trace lines: {"kind":"video","event":"prepared|started|loop","time":...,"frame":...} (the first
// start only; a pause and play again is not traced).

#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

class VideoDecoder;

class VideoPlayer : public Behaviour {
    RONDO_OBJECT(VideoPlayer, Behaviour)
public:
    VideoPlayer();
    ~VideoPlayer() override;

    std::string url;   // content path of the file; empty: a clock over `length`
    float length = 0;  // seconds, for a player without a file; 0 runs without end
    bool isLooping = false;
    bool playOnAwake = true;  // plays on its own once prepared
    Ref<AudioSource> audioSource;
    Ref<SpriteRenderer> renderer;  // none: the one on this object
    float pixelsPerUnit = 100;     // of the picture's sprite
    int decodeBudget = 4;          // pictures per frame in windowed play

    bool isPlaying() const { return _playing; }
    bool isPrepared() const { return _prepared; }
    // Why the file does not play ("" while it does or has not been tried).
    const std::string& error() const { return _error; }
    // Seconds into the video.
    double time() const { return _time; }
    void SetTime(double seconds);
    // The frame shown at the current time.
    long long frame() const;
    void SetFrame(long long frame);
    long long frameCount() const;
    double frameRate() const;
    // The file's length, or `length` without a file.
    double Length() const;
    // The picture (null without a file, or before it is prepared).
    const std::shared_ptr<Sprite>& sprite() const { return _sprite; }

    void Play();
    void Pause();
    // Back to the start, not playing.
    void Stop();
    // Reads the file and decodes its first picture now (done on the first frame otherwise).
    void Prepare();

    Event<> prepareCompleted;
    Event<> started;
    Event<> loopPointReached;  // the video passed its end and went on from its start
    Event<const std::string&> errorReceived;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(TypeBuilder& t);

private:
    void Fail(const std::string& why);
    void ShowFrame(bool exact);
    void SyncAudio();
    void WriteTrace(const char* event) const;
    SpriteRenderer* Target();

    std::unique_ptr<VideoDecoder> _decoder;
    std::shared_ptr<Texture2D> _texture;
    std::shared_ptr<Sprite> _sprite;
    double _time = 0;
    bool _playing = false;
    bool _prepared = false;
    bool _prepareTried = false;
    bool _playWhenPrepared = false;
    bool _startedOnce = false;  // the trace tells the first start only
    std::string _error;
};

}  // namespace engine
