/*
 * Turns sample counts, play positions and pitch into seconds, and converts between linear gain and
 * decibels. The double-precision functions divide frames by the sample rate and ignore pitch,
 * while the float ones divide the clip's length by pitch.
 */
#include "Extensions/AudioExtensions.h"

#include <cmath>

double AudioExtensions::LengthDouble(const engine::AudioClip* clip) {
    if (!clip || clip->frequency() <= 0) return 0;
    return static_cast<double>(clip->samples()) / clip->frequency();
}

float AudioExtensions::Duration(const engine::AudioSource& source) {
    const engine::AudioClip* clip = source.clip().get();
    if (!clip) return 0;
    return clip->length() / source.pitch();
}

float AudioExtensions::RestDuration(const engine::AudioSource& source) {
    const engine::AudioClip* clip = source.clip().get();
    if (!clip) return 0;
    return (clip->length() - source.time()) / source.pitch();
}

double AudioExtensions::TimeLeft(const engine::AudioSource& source) {
    const engine::AudioClip* clip = source.clip().get();
    if (!clip || clip->frequency() <= 0) return 0;
    // The cast comes before the division, so 66150 frames left at 44100 Hz give 1.5 and not 1.
    return static_cast<double>(clip->samples() - source.timeSamples()) / clip->frequency();
}

float AudioExtensions::LinearToDecibel(float linear) {
    // The logarithm of 0 is minus infinity, so silence is pinned to a finite floor; 0.1 gives -20.
    if (linear == 0) return -80;
    return static_cast<float>(20.0 * std::log10(static_cast<double>(linear)));
}

float AudioExtensions::LinearToDecibel(float linear, float factor) {
    if (linear == 0) return -80;
    return factor * std::log10(linear);
}

float AudioExtensions::DecibelToLinear(float dB) {
    return static_cast<float>(std::pow(10.0, static_cast<double>(dB) / 20.0));
}
