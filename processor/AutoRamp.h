#pragma once

/** Progress of the auto ramp across blocks.

    The ramp starts at the bar line at or before the first playing position, rises over
    `bars` bars and then stays at 0 until playback stops or jumps back before the start bar.
*/
struct AutoRampState
{
    bool started = false;   // a start bar is fixed for the current run of playback
    bool finished = false;  // the ramp reached its end; it gives 0 until it restarts
    double startPpq = 0.0;  // the start bar line, in quarter-note beats
    float value = 0.0f;     // the last value computed; 0 while stopped or finished

    /** Forgets the current run; startPpq is kept because nothing reads it before it is set. */
    void clear() noexcept
    {
        started = false;
        finished = false;
        value = 0.0f;
    }
};

/** What the auto ramp needs from the parameters and the host's time signature, per block. */
struct AutoRampConfig
{
    int bars = 8;              // ramp length in bars: 4, 8, 16 or 32
    double beatsPerBar = 4.0;  // quarter-note beats per bar (6/8 gives 3)
    int lateSurge = 0;         // 1: the value is squared, so most of the rise comes late
};

/** Advances the ramp for a block that starts at `ppq` and returns its value, 0..1.

    Pure and allocation-free: safe on the audio thread.
*/
float computeAutoRamp (AutoRampState& state, bool playing, double ppq, const AutoRampConfig& config);

/** Number of samples of the block that belong to the running ramp.

    Returns `numSamples` unless the ramp ends inside the block, in which case it returns the
    first sample at or after the end bar line (1..numSamples - 1). A tempo or sample rate that
    is not finite and above 0 gives no split. Call it after computeAutoRamp for the same block.
*/
int computeRampSplit (const AutoRampState& state, bool playing, double ppq, const AutoRampConfig& config,
                      double bpm, double sampleRate, int numSamples);
