/*
 * Computes a 0..1 ramp per audio block from the host's quarter-note position. computeAutoRamp
 * fixes the start bar on the first playing block and returns the linear progress through bars ×
 * beatsPerBar beats, squared when lateSurge is 1. After the end it gives 0 until playback stops or
 * jumps back before the start. computeRampSplit uses the state that call left to find the sample
 * where the ramp ends inside the block.
 */
#include "processor/AutoRamp.h"

#include <algorithm>
#include <cmath>

namespace
{
    double effectiveBeatsPerBar (const AutoRampConfig& config) noexcept
    {
        return config.beatsPerBar > 0.0 ? config.beatsPerBar : 4.0;
    }

    double rampLengthInBeats (const AutoRampConfig& config) noexcept
    {
        return std::max (config.bars, 1) * effectiveBeatsPerBar (config);
    }

    // A position a few billionths of a beat before a bar line belongs to that bar line.
    double barLineAtOrBefore (double ppq, double beatsPerBar) noexcept
    {
        // Example: ppq 7.9999999999 in 4/4 gives floor(2.000000000975) × 4 = 8, not 4.
        return std::floor (ppq / beatsPerBar + 1e-9) * beatsPerBar;
    }
}

float computeAutoRamp (AutoRampState& state, bool playing, double ppq, const AutoRampConfig& config)
{
    if (! playing)
    {
        state.clear();
        return 0.0f;
    }

    const double beatsPerBar = effectiveBeatsPerBar (config);
    bool finished = state.finished;

    if (! state.started)
    {
        state.started = true;
        state.finished = false;
        state.startPpq = barLineAtOrBefore (ppq, beatsPerBar);
        finished = false;
    }

    // The tolerance keeps rounding in the host's position from counting as a jump back.
    if (ppq < state.startPpq - 1e-6)
    {
        state.startPpq = barLineAtOrBefore (ppq, beatsPerBar);
        state.finished = false;
    }
    else if (finished)
    {
        state.value = 0.0f;
        return 0.0f;
    }

    // Example: start 0, 8 bars of 4 beats and ppq 16 give 0.5, or 0.25 with lateSurge.
    const double progress = (ppq - state.startPpq) / rampLengthInBeats (config);

    if (progress >= 1.0)
    {
        state.finished = true;
        state.value = 0.0f;
        return 0.0f;
    }

    float value = progress > 0.0 ? (float) progress : 0.0f;

    if (config.lateSurge == 1)
        value *= value;

    state.value = value;
    return value;
}

int computeRampSplit (const AutoRampState& state, bool playing, double ppq, const AutoRampConfig& config,
                      double bpm, double sampleRate, int numSamples)
{
    if (! playing || ! state.started || state.finished || numSamples < 2
        || ! std::isfinite (bpm) || bpm <= 0.0 || ! std::isfinite (sampleRate) || sampleRate <= 0.0)
        return std::max (numSamples, 0);

    const double endPpq = state.startPpq + rampLengthInBeats (config);
    // Beats to samples: at 120 bpm and 48000 Hz one beat is 24000 samples.
    const double samplesToEnd = (endPpq - ppq) * 60.0 / bpm * sampleRate;

    if (! (samplesToEnd > 0.0 && samplesToEnd < (double) numSamples))
        return numSamples;

    return std::clamp ((int) std::ceil (samplesToEnd), 1, numSamples - 1);
}
