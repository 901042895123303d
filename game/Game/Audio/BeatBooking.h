#pragma once
// Notes booked on whole beats ahead of the DSP clock, for the pictures that play a chord as their
// objects meet on the beat (the title's bouncing balls, an intermission's pieces). Beats count
// from DSP time 0; each beat is visited once, when it comes within the horizon asked for, and
// every meeting on it plays its note through the sound manager on that beat's DSP instant. The
// last notes booked are kept, (DSP time, object).
//
//   _beats.Start(Time::dspTime(), beatSeconds);
//   _beats.BookUntil(now + lookAhead, beatSeconds, [&](long beat, double at) {
//       for (size_t i = 0; i < n; ++i)
//           if (Meets(i, beat)) _beats.Play(chord->GetNote(k++), at, volume, i);
//   });

#include <cstddef>
#include <memory>
#include <vector>

class Sound;

class BeatBooking {
public:
    static constexpr size_t MAX_BOOKED_KEPT = 64;

    struct Booked {
        double time;   // DSP time
        size_t index;  // the object that met
    };

    // From the first whole beat at or after DSP time `now` on: beats already passed are not
    // played late.
    void Start(double now, double beatSeconds);

    // Calls `book(beat, at)` for every beat not yet booked whose instant `at` (DSP seconds) is
    // at or before `horizon`.
    template <class Book>
    void BookUntil(double horizon, double beatSeconds, Book book) {
        for (;; ++_nextBeat) {
            const double at = static_cast<double>(_nextBeat) * beatSeconds;
            if (at > horizon) return;
            book(_nextBeat, at);
        }
    }

    // Plays `note` (none: silence) at DSP time `at` and keeps it as object `index`'s.
    void Play(const std::shared_ptr<Sound>& note, double at, float volume, size_t index);

    const std::vector<Booked>& booked() const { return _booked; }

private:
    long _nextBeat = 0;
    std::vector<Booked> _booked;
};
