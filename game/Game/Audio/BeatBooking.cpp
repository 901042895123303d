/*
 * Sets the first beat to book, then sounds notes and records them in a bounded list.
 */
#include "Game/Audio/BeatBooking.h"

#include <cmath>

#include "Game/Audio/SoundManager.h"

void BeatBooking::Start(double now, double beatSeconds) {
    // With now 1.3 and beats of 0.5, 2.6 rounds up to beat 3, at 1.5.
    _nextBeat = static_cast<long>(std::ceil(now / beatSeconds));
    _booked.reserve(MAX_BOOKED_KEPT);
}

void BeatBooking::Play(const std::shared_ptr<Sound>& note, double at, float volume, size_t index) {
    if (SoundManager* sounds = SoundManager::Instance(); note && sounds)
        sounds->PlaySound(*note, at, volume);
    if (_booked.size() == MAX_BOOKED_KEPT) _booked.erase(_booked.begin());
    _booked.push_back({at, index});
}
