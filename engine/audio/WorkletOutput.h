#pragma once
// The browser's sound through an AudioWorklet (app/web/rondo-worklet.js, loaded by
// app/web/audio.js before main). The page has no threads, so the mixer runs on its main thread,
// on a timer of the page, a lead ahead of what the worklet has played, long enough to ride out
// a stalled main thread; every chunk it mixes is posted to the worklet. The DSP clock counts the
// frames posted, as a native device's counts the frames it was given, and moves at the pace the
// worklet plays them; the lead is part of the latency the drawn clock waits for, with the
// browser's own base and output latency. A suspended context (a hidden page, before the first
// tap) holds the clock where it is.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioOutput.h"

namespace engine {

class WorkletOutput final : public AudioOutput {
public:
    // The worklet's output when the page loaded its worklet at the mixer's rate; else null, and
    // `why` says what was missing.
    static std::unique_ptr<AudioOutput> Open(AudioEngine& mixer, bool capture, std::string& why);
    // A main thread held up this long still leaves the worklet something to play: the lead is
    // this, plus what the browser takes at once for its device (its base and output latency),
    // plus one chunk, since it is topped up a chunk at a time. A stall of 60 ms, with room for
    // the page's timer to come late after it on a busy machine.
    static constexpr double STALL_SECONDS = 0.1;
    // Frames mixed and posted at a time: small, so that the lead is kept close to its length.
    static constexpr int CHUNK_FRAMES = 256;

    ~WorkletOutput() override;
    const char* name() const override { return "worklet"; }
    void Stop() override;
    double latency() const override { return _latency; }

private:
    WorkletOutput(AudioEngine& mixer, bool capture);
    // Mixes and posts every chunk the lead asks for; runs on the page's timer.
    void Pump();
    // The lead and the latency for the browser's latency now.
    void SetLead(double browserLatency);
    void FollowLatency();
    void NoteUnderruns();

    std::vector<float> _chunk;
    int64_t _lead = 0;  // frames mixed ahead of what the worklet has played
    double _browserLatency = -1;
    int64_t _posted = 0;  // frames posted since the output opened
    long _timer = 0;
    double _latency = 0;
    bool _loggedRunning = false;
    bool _suspended = false;
    int _underrunsNoted = 0;
    double _silentNoted = 0;
};

}  // namespace engine
