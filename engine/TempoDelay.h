#pragma once

#include "engine/PresetRecords.h"
#include "engine/Svf.h"

#include <vector>

/** Delay time of a note length at a tempo, in samples. The tempo is limited
    to 30..300 BPM; an unknown division counts as a dotted eighth. */
double delayTimeInSamples (DelayDivision division, double bpm, double sampleRate) noexcept;

/** The tempo-synced stereo delay with filtered, ping-ponging feedback.

    Every repeat passes a 300 Hz high-pass and an 8 kHz low-pass before it is
    heard and fed back. A change of delay time is crossfaded over 30 ms.

    Call order: prepare() (allocates; not while processing), then once per
    chunk handOverDelayTime() (or write the hand-over fields by the same rule),
    then process() per sample. reset() and process() allocate nothing and take
    no lock. The owner reads `peak` (largest filtered tap) and sets it to 0.
*/
struct TempoDelay
{
    double sampleRate = 44100.0;
    int numChannels = 2;
    std::vector<float> line[2];
    int mask = 0;
    int writePos = 0;
    int filled = 0;          // samples written since reset, up to the line length

    // Delay-time hand-over, written by the owner once per chunk.
    float currentDelay = 0.0f;
    float nextDelay = 0.0f;
    float crossfade = 0.0f;
    float crossfadeStep = 0.001f;
    bool crossfading = false;
    bool snapNext = true;

    SvfCoefficients highPass;
    SvfCoefficients lowPass;
    SvfState states[4];      // high-pass L, high-pass R, low-pass L, low-pass R
    float peak = 0.0f;

    /** Sizes the lines for four seconds at this rate; channels limited to 1..2. */
    void prepare (double newSampleRate, int requestedChannels);

    /** Forgets the lines' contents in constant time (memory is not touched). */
    void reset() noexcept;

    /** Applies the hand-over rule for the delay time of a division at a tempo:
        snaps after a reset, ignores changes of half a sample or less, starts a
        crossfade otherwise, and lets a change wait while a crossfade runs. */
    void handOverDelayTime (DelayDivision division, double bpm) noexcept;

    /** One sample in place. right is read and written only with two channels,
        but must always be a valid reference. mix scales the send into the
        lines; the filtered taps are added at unity gain to input * dryGain. */
    void process (float& left, float& right, float mix, float feedback,
                  float pingPong, float dryGain) noexcept;

    /** Interpolated read of one line; 0 for delays below one sample or longer
        than what has been written since the last reset. */
    float readTap (int channel, float delaySamples) const noexcept;

private:
    float readCrossfaded (int channel) const noexcept;
    float filterTap (float tap, int channel) noexcept;
};
