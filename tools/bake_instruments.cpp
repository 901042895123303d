// bake_instruments: renders the game's note, effect and loop clips from tools/recipes into
// content/audio with FluidSynth and a General MIDI soundfont, then trims, normalises and encodes
// them as Ogg Vorbis. Run by hand from the repository root; the build only uses its output.
//
//   bake_instruments [--recipes FILE] [--out DIR] [--font FILE.sf2] [--fluidsynth PATH]
//                    [--only notes|effects|loops|phrases]

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sndfile.h>
#include <nlohmann/json.hpp>

#include "RunCommand.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

constexpr int RATE = 48000;
constexpr int TICKS_PER_BEAT = 480;

// ---- a minimal Standard MIDI File (format 0) ------------------------------------------------

struct MidiEvent {
    long tick;
    int order;  // note-offs before note-ons at the same tick
    std::vector<unsigned char> bytes;
};

void PutVarLen(std::vector<unsigned char>& out, unsigned long v) {
    unsigned char buf[5];
    int n = 0;
    buf[n++] = v & 0x7F;
    while ((v >>= 7) != 0) buf[n++] = static_cast<unsigned char>(0x80 | (v & 0x7F));
    while (n > 0) out.push_back(buf[--n]);
}

class MidiWriter {
public:
    explicit MidiWriter(double bpm) : _bpm(bpm) {}
    void Program(int channel, int program) {
        _events.push_back(
            {0,
             0,
             {static_cast<unsigned char>(0xC0 | channel), static_cast<unsigned char>(program)}});
    }
    void Control(int channel, int controller, int value) {
        _events.push_back(
            {0,
             0,
             {static_cast<unsigned char>(0xB0 | channel), static_cast<unsigned char>(controller),
              static_cast<unsigned char>(value)}});
    }
    void Note(int channel, double startBeat, double beats, int key, int velocity) {
        long on = std::lround(startBeat * TICKS_PER_BEAT);
        long off = std::lround((startBeat + beats) * TICKS_PER_BEAT);
        auto ch = static_cast<unsigned char>(channel);
        _events.push_back({on,
                           2,
                           {static_cast<unsigned char>(0x90 | ch), static_cast<unsigned char>(key),
                            static_cast<unsigned char>(velocity)}});
        _events.push_back(
            {off, 1, {static_cast<unsigned char>(0x80 | ch), static_cast<unsigned char>(key), 0}});
    }
    // Holds the file open until `beats` so the renderer keeps going through the tails.
    void End(double beats) { _end = std::lround(beats * TICKS_PER_BEAT); }

    bool Write(const fs::path& path) const {
        auto events = _events;
        std::stable_sort(events.begin(), events.end(), [](const MidiEvent& a, const MidiEvent& b) {
            return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
        });
        std::vector<unsigned char> track;
        const auto usPerBeat = static_cast<unsigned long>(std::lround(60000000.0 / _bpm));
        track.insert(
            track.end(),
            {0x00, 0xFF, 0x51, 0x03, static_cast<unsigned char>(usPerBeat >> 16),
             static_cast<unsigned char>(usPerBeat >> 8), static_cast<unsigned char>(usPerBeat)});
        long last = 0;
        for (auto& e : events) {
            PutVarLen(track, static_cast<unsigned long>(e.tick - last));
            last = e.tick;
            track.insert(track.end(), e.bytes.begin(), e.bytes.end());
        }
        PutVarLen(track, static_cast<unsigned long>(std::max(0L, _end - last)));
        track.insert(track.end(), {0xFF, 0x2F, 0x00});

        std::ofstream out(path, std::ios::binary);
        auto be32 = [&](unsigned long v) {
            for (int s = 24; s >= 0; s -= 8) out.put(static_cast<char>((v >> s) & 0xFF));
        };
        out.write("MThd", 4);
        be32(6);
        out.put(0).put(0).put(0).put(1);  // format 0, one track
        out.put(static_cast<char>(TICKS_PER_BEAT >> 8))
            .put(static_cast<char>(TICKS_PER_BEAT & 0xFF));
        out.write("MTrk", 4);
        be32(track.size());
        out.write(reinterpret_cast<const char*>(track.data()),
                  static_cast<std::streamsize>(track.size()));
        return static_cast<bool>(out);
    }

private:
    double _bpm;
    std::vector<MidiEvent> _events;
    long _end = 0;
};

int NoteNumber(const Json& j) {
    if (j.is_number_integer()) return j.get<int>();
    // "C4" is middle C (60); sharps as "F#3".
    std::string s = j.get<std::string>();
    static const int SEMITONES[] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    int key = SEMITONES[std::toupper(s.at(0)) - 'A'];
    size_t i = 1;
    if (i < s.size() && s[i] == '#') key++, i++;
    if (i < s.size() && s[i] == 'b') key--, i++;
    return 12 * (std::stoi(s.substr(i)) + 1) + key;
}

// ---- rendering and clean-up ------------------------------------------------------------------

struct Tools {
    std::string fluidsynth, font;
    fs::path work;
};

// Renders `midi` and returns interleaved stereo frames.
bool Render(const Tools& tools, const MidiWriter& midi, bool reverb, std::vector<float>& stereo) {
    fs::path mid = tools.work / "clip.mid", wav = tools.work / "clip.wav";
    if (!midi.Write(mid)) return false;
    std::vector<std::string> args = {
        tools.fluidsynth,   "-ni", "-q", "-g", "1.0",        "-r",       std::to_string(RATE), "-R",
        reverb ? "1" : "0", "-C",  "0",  "-F", wav.string(), tools.font, mid.string()};
    if (!RunCommand(args)) return false;
    SF_INFO info{};
    SNDFILE* f = sf_open(wav.string().c_str(), SFM_READ, &info);
    if (!f || info.channels != 2 || info.samplerate != RATE) {
        if (f) sf_close(f);
        return false;
    }
    stereo.resize(static_cast<size_t>(info.frames) * 2);
    sf_readf_float(f, stereo.data(), info.frames);
    sf_close(f);
    return true;
}

float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

void Scale(std::vector<float>& s, float gain) {
    for (float& v : s) v *= gain;
}

bool Encode(const fs::path& path, const std::vector<float>& samples, int channels) {
    SF_INFO info{};
    info.samplerate = RATE;
    info.channels = channels;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* f = sf_open(path.string().c_str(), SFM_WRITE, &info);
    if (!f) return false;
    double quality = 0.4;
    sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    sf_writef_float(f, samples.data(),
                    static_cast<sf_count_t>(samples.size() / static_cast<size_t>(channels)));
    sf_close(f);
    return true;
}

// One struck note or hit: mono, starting on its first audible sample (so a clip scheduled at t
// sounds at t), cut to `seconds` with a short fade, peak at -1 dBFS.
std::vector<float> ShapeHit(const std::vector<float>& stereo, double seconds) {
    std::vector<float> mono(stereo.size() / 2);
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
    const float peak = Peak(mono);
    if (peak <= 0) return {};
    // The soundfont's samples ease in over a millisecond or more; an onset detector (and the
    // ear) places the note where that ramp has risen. Starting the clip there, with a fade-in
    // short enough not to soften the hit, makes the scheduled time the heard time. The first
    // hit is judged against its own peak (its first 50 ms), not the clip's: in a phrase whose
    // later notes ring louder, the first note is still the start.
    // A hit that swells for longer than the window moves the cut on; the window then follows
    // the cut until the cut stays put.
    size_t audible = 0;
    while (audible < mono.size() && std::fabs(mono[audible]) < peak * 0.01f) ++audible;
    size_t first = audible;
    for (int pass = 0; pass < 8; ++pass) {
        float hitPeak = 0;
        for (size_t i = first; i < std::min(mono.size(), first + RATE / 20); ++i)
            hitPeak = std::max(hitPeak, std::fabs(mono[i]));
        size_t cut = first;
        while (cut < mono.size() && std::fabs(mono[cut]) < hitPeak * 0.35f) ++cut;
        if (cut == first) break;
        first = cut;
    }
    // A quarter of a millisecond of lead-in takes the fade-in, so the crossing sample itself
    // keeps its full level: the clip's first strong sample is then 12 frames in.
    first -= std::min<size_t>(first, RATE / 4000);
    const size_t length = std::min(mono.size() - first, static_cast<size_t>(seconds * RATE));
    std::vector<float> out(mono.begin() + static_cast<std::ptrdiff_t>(first),
                           mono.begin() + static_cast<std::ptrdiff_t>(first + length));
    for (size_t i = 0; i < std::min<size_t>(out.size(), 8); ++i)
        out[i] *= static_cast<float>(i + 1) / 8.0f;
    const size_t fade = std::min<size_t>(out.size(), RATE / 20);
    for (size_t i = 0; i < fade; ++i)
        out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    Scale(out, 0.891f / peak);
    return out;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "bake_instruments: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path recipes = "tools/recipes/instruments.json", out = "content/audio";
    Tools tools{"fluidsynth", "/usr/share/sounds/sf2/FluidR3_GM.sf2", {}};
    std::string only;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--recipes")
            recipes = argv[i + 1];
        else if (a == "--out")
            out = argv[i + 1];
        else if (a == "--font")
            tools.font = argv[i + 1];
        else if (a == "--fluidsynth")
            tools.fluidsynth = argv[i + 1];
        else if (a == "--only")
            only = argv[i + 1];
        else
            return Fail("unknown option '" + a + "'");
    }
    std::ifstream in(recipes);
    if (!in) return Fail("cannot read " + recipes.string());
    Json r = Json::parse(in, nullptr, false);
    if (r.is_discarded()) return Fail(recipes.string() + " is not valid JSON");
    if (!fs::exists(tools.font))
        return Fail("no soundfont at " + tools.font + " (apt-get install fluid-soundfont-gm)");

    char pattern[] = "/tmp/rondo-bake-XXXXXX";
    if (!mkdtemp(pattern)) return Fail("cannot make a work folder");
    tools.work = pattern;
    const double bpm = r.value("bpm", 120.0);
    int made = 0;
    auto wanted = [&](const char* section) { return only.empty() || only == section; };

    fs::create_directories(out / "notes");
    for (auto& family : wanted("notes") ? r["notes"] : Json::array()) {
        for (auto& name : r["scale"]) {
            MidiWriter midi(bpm);
            midi.Program(0, family["program"].get<int>());
            const double seconds = family["seconds"].get<double>();
            midi.Note(0, 0, seconds * bpm / 60 * 0.6, NoteNumber(name),
                      family["velocity"].get<int>());
            midi.End(seconds * bpm / 60 + 1);
            std::vector<float> stereo;
            std::string clip = family["family"].get<std::string>() + "_" + name.get<std::string>();
            if (!Render(tools, midi, false, stereo)) return Fail("fluidsynth failed on " + clip);
            if (!Encode(out / "notes" / (clip + ".ogg"), ShapeHit(stereo, seconds), 1))
                return Fail("cannot write " + clip);
            ++made;
        }
    }

    fs::create_directories(out / "effects");
    for (auto& fx : wanted("effects") ? r["effects"] : Json::array()) {
        MidiWriter midi(bpm);
        const double seconds = fx["seconds"].get<double>();
        midi.Note(9, 0, 0.25, fx["drum"].get<int>(), fx["velocity"].get<int>());
        midi.End(seconds * bpm / 60 + 1);
        std::vector<float> stereo;
        std::string clip = fx["name"].get<std::string>();
        if (!Render(tools, midi, false, stereo)) return Fail("fluidsynth failed on " + clip);
        if (!Encode(out / "effects" / (clip + ".ogg"), ShapeHit(stereo, seconds), 1))
            return Fail("cannot write " + clip);
        ++made;
    }

    // Loops: the pattern is rendered three times over and the middle pass kept, so the tails of
    // one pass ring into the start of the next and the clip loops without a seam. A loop may
    // name its own "bpm" and "beatsPerBar" (else the recipe's, in 4/4) and its "folder" under
    // the output (else "loops"); a track may set its stereo place, "pan" 0 (left) .. 127.
    for (auto& loop : wanted("loops") ? r["loops"] : Json::array()) {
        const int bars = loop["bars"].get<int>();
        const double loopBpm = loop.value("bpm", bpm);
        const double beats = bars * loop.value("beatsPerBar", 4.0);
        const fs::path folder = out / loop.value("folder", std::string("loops"));
        fs::create_directories(folder);
        MidiWriter midi(loopBpm);
        int channel = 0;
        for (auto& track : loop["tracks"]) {
            const bool drums = track.value("drums", false);
            const int ch = drums ? 9 : channel++;
            if (!drums) midi.Program(ch, track["program"].get<int>());
            midi.Control(ch, 7, 100);
            if (track.contains("pan"))
                midi.Control(ch, 10, std::clamp(track["pan"].get<int>(), 0, 127));
            for (int pass = 0; pass < 3; ++pass)
                for (auto& n : track["notes"])
                    midi.Note(ch, n[0].get<double>() + pass * beats, n[1].get<double>(),
                              NoteNumber(n[2]), track["velocity"].get<int>());
        }
        midi.End(beats * 3);
        std::vector<float> stereo;
        std::string clip = loop["name"].get<std::string>();
        if (!Render(tools, midi, loop.value("reverb", false), stereo))
            return Fail("fluidsynth failed on " + clip);
        const auto frames = static_cast<size_t>(std::llround(beats * 60.0 / loopBpm * RATE));
        if (stereo.size() < frames * 4)
            return Fail(clip + ": the render is shorter than two passes");
        std::vector<float> middle(stereo.begin() + static_cast<std::ptrdiff_t>(frames * 2),
                                  stereo.begin() + static_cast<std::ptrdiff_t>(frames * 4));
        if (float p = Peak(middle); p > 0)
            Scale(middle, 0.708f / p);  // -3 dBFS: loops sit under the notes
        if (!Encode(folder / (clip + ".ogg"), middle, 2)) return Fail("cannot write " + clip);
        ++made;
    }
    // Phrases: a few notes of one instrument as one clip (a cue, a run of rising steps), mono,
    // starting on the first note and cut to `seconds`, written to `folder`.
    for (auto& phrase : wanted("phrases") ? r.value("phrases", Json::array()) : Json::array()) {
        MidiWriter midi(bpm);
        midi.Program(0, phrase["program"].get<int>());
        midi.Control(0, 7, 110);
        double last = 0;
        for (auto& n : phrase["notes"]) {
            midi.Note(0, n[0].get<double>(), n[1].get<double>(), NoteNumber(n[2]),
                      n.size() > 3 ? n[3].get<int>() : phrase["velocity"].get<int>());
            last = std::max(last, n[0].get<double>() + n[1].get<double>());
        }
        const double seconds = phrase["seconds"].get<double>();
        midi.End(std::max(last, seconds * bpm / 60) + 1);
        std::vector<float> stereo;
        std::string clip = phrase["name"].get<std::string>();
        if (!Render(tools, midi, phrase.value("reverb", false), stereo))
            return Fail("fluidsynth failed on " + clip);
        fs::path folder = out / phrase.value("folder", std::string("effects"));
        fs::create_directories(folder);
        if (!Encode(folder / (clip + ".ogg"), ShapeHit(stereo, seconds), 1))
            return Fail("cannot write " + clip);
        ++made;
    }
    fs::remove_all(tools.work);
    std::printf("bake_instruments: %d clips written to %s\n", made, out.string().c_str());
    return 0;
}
