#pragma once
// Audio arithmetic shared by the sound scheduling and the music: exact clip lengths, the time
// a source has left, and decibel conversions.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

class AudioExtensions {
public:
    // Frames over the sample rate, in double precision; 0 without a clip.
    static double LengthDouble(const engine::AudioClip* clip);
    // The clip's length over the source's pitch; 0 without a clip.
    static float Duration(const engine::AudioSource& source);
    // The clip's length from the play position on, over the pitch; 0 without a clip.
    static float RestDuration(const engine::AudioSource& source);
    // Frames left from the play position, over the clip's rate; 0 without a clip.
    static double TimeLeft(const engine::AudioSource& source);
    // -80 for exactly 0, else 20 log10(linear).
    static float LinearToDecibel(float linear);
    // -80 for exactly 0, else factor log10(linear).
    static float LinearToDecibel(float linear, float factor);
    static float DecibelToLinear(float dB);
};
