#pragma once
// The onset check shared by the onset test and the onset benchmark: a 16-note marimba pattern on
// a 0.5 s grid, rendered through the engine, and an independent detector (Debian's aubioonset)
// that finds where the notes really start in the WAV.

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/DspClock.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace onsets {

constexpr int NOTE_COUNT = 16;
constexpr double GRID = 0.5;

inline std::vector<double> GridTimes() {
    std::vector<double> t;
    for (int k = 0; k < NOTE_COUNT; ++k) t.push_back(GRID * (k + 1));
    return t;
}

inline const char* NoteClip(int k) {
    static const char* SCALE[] = {"C4", "D4", "E4", "G4", "A4", "C5", "D5", "E5"};
    static std::string name;
    name = std::string("audio/notes/marimba_") + SCALE[k % 8] + ".ogg";
    return name.c_str();
}

// Onset times in seconds, or nothing when aubioonset is not installed.
inline std::optional<std::vector<double>> DetectOnsets(const std::string& wav) {
    if (std::system("command -v aubioonset >/dev/null 2>&1") != 0) return std::nullopt;
    // The path is one we made ourselves; quoted all the same.
    std::string cmd = "aubioonset -i '" + wav + "' -O hfc -B 128 -H 32 -s -40 -M 0.05 2>/dev/null";
    std::FILE* p = popen(cmd.c_str(), "r");
    if (!p) return std::nullopt;
    std::vector<double> times;
    double t;
    while (std::fscanf(p, "%lf", &t) == 1) times.push_back(t);
    pclose(p);
    return times;
}

struct GridError {
    double meanMs = 0;
    double maxMs = 0;
    int missing = 0;  // grid times with no onset within 50 ms
    int extra = 0;    // onsets near no grid time
};

inline GridError CompareToGrid(const std::vector<double>& found, const std::vector<double>& grid) {
    GridError e;
    int matched = 0;
    for (double g : grid) {
        double best = 1e9;
        for (double f : found) best = std::fabs(f - g) < std::fabs(best) ? f - g : best;
        if (std::fabs(best) > 0.05) {
            e.missing++;
            continue;
        }
        matched++;
        e.meanMs += std::fabs(best) * 1000;
        e.maxMs = std::max(e.maxMs, std::fabs(best) * 1000);
    }
    if (matched) e.meanMs /= matched;
    e.extra = static_cast<int>(found.size()) - matched;
    return e;
}

// Runs `engine` frame by frame and schedules each note a quarter second ahead of its grid time,
// as the game's sound scheduling does, on a small pool of sources. `frame` advances one frame.
template <class FrameFn>
void PlayPattern(engine::Engine& eng, FrameFn frame) {
    std::vector<engine::AudioSource*> pool;
    for (int i = 0; i < 4; ++i) {
        auto& go = engine::GameObject::Create("Voice" + std::to_string(i));
        auto& s = go.AddComponent<engine::AudioSource>();
        s.SetPlayOnAwake(false);
        pool.push_back(&s);
    }
    const std::vector<double> grid = GridTimes();
    size_t next = 0;
    while (engine::DspClock::time() < grid.back() + 1.0) {
        if (next < grid.size() && engine::DspClock::time() >= grid[next] - 0.25) {
            auto* s = pool[next % pool.size()];
            s->SetClip(eng.assets().Load<engine::AudioClip>(NoteClip(static_cast<int>(next))));
            s->PlayScheduled(grid[next]);
            next++;
        }
        frame();
    }
}

}  // namespace onsets
