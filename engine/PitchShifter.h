#pragma once

#include <vector>

/** A two-tap delay-line pitch shifter with a raised-cosine crossfade between
    the taps (40 ms window). It blends itself in only as far as the pitch
    departs from zero: at exactly 0 semitones the input passes bit-exactly,
    from half a semitone on the output is fully shifted.

    Call order: prepare() (allocates; not while processing), then process()
    per sample. reset() and process() allocate nothing and take no lock.
*/
struct PitchShifter
{
    int numChannels = 2;
    std::vector<float> buffer[2];
    int mask = 0;
    int writePos = 0;
    float windowSamples = 1764.0f;
    float phase = 0.0f;      // 0 <= phase < 1: the first tap's place in the window

    /** Sizes the history for this rate; channels limited to 1..2. */
    void prepare (double sampleRate, int requestedChannels);

    /** Clears the history and the phase. */
    void reset() noexcept;

    /** One sample in place; right is read and written only with two channels. */
    void process (float& left, float& right, float semitones) noexcept;

private:
    float readShifted (int channel, float delayA, float delayB, float weightA) const noexcept;
};
