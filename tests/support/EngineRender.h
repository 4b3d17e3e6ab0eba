#pragma once

#include "engine/RiserEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace quorvel::test
{
/** A macro that holds one value at every intensity. */
inline MacroCurve constantMacro (float value)
{
    return { value, value, MacroShape::Linear, 0.0f, 1.0f, 0.0f };
}

/** A sound that changes nothing audible at any intensity: cut-off at its floor, flat shelves, no
    sends, unity width and gain, and noise, stutter, drive and pitch off. Tests switch on the one
    effect they look at. */
inline PresetSound makeNeutralSound()
{
    PresetSound sound;
    sound[MacroSlot::hpCutoff] = constantMacro (10.0f);
    sound[MacroSlot::hpResonance] = constantMacro (0.707f);
    sound[MacroSlot::stereoWidth] = constantMacro (1.0f);
    sound.hpSlope = false;
    sound.pingPong = 0.0f;
    return sound;
}

/** A sound that hears the engine's tempo and song position and nothing else of the host: the
    neutral sound with a loud dotted-eighth ping-pong delay and a deep sixteenth stutter gate. It
    has no noise layer, so whether the transport counts as running changes nothing either. */
inline PresetSound makeTempoSensitiveSound()
{
    PresetSound sound = makeNeutralSound();
    sound[MacroSlot::delayMix] = constantMacro (0.8f);
    sound[MacroSlot::delayFeedback] = constantMacro (0.5f);
    sound[MacroSlot::stutterDepth] = constantMacro (0.9f);
    sound[MacroSlot::stutterRate] = constantMacro (2.0f);
    sound.delayDivision = DelayDivision::DottedEighth;
    sound.pingPong = 0.6f;
    return sound;
}

/** The built-in sound with all nine effects switched on: noise, stutter, drive and pitch too, the
    24 dB slope and a width above 1.25 at full intensity. */
inline PresetSound makeAllEffectsSound()
{
    PresetSound sound = makeDefaultSound();
    sound[MacroSlot::noiseLevel] = { 0.0f, 0.3f, MacroShape::Exponential, 0.2f, 1.0f, 3.0f };
    sound[MacroSlot::stutterDepth] = { 0.0f, 0.8f, MacroShape::Linear, 0.5f, 1.0f, 0.0f };
    sound[MacroSlot::stutterRate] = { 0.0f, 3.0f, MacroShape::Linear, 0.0f, 1.0f, 0.0f };
    sound[MacroSlot::driveAmount] = { 0.0f, 0.8f, MacroShape::SCurve, 0.0f, 1.0f, 0.0f };
    sound[MacroSlot::pitchSemis] = { 0.0f, 7.0f, MacroShape::Logarithmic, 0.3f, 1.0f, 0.0f };
    sound[MacroSlot::stereoWidth] = { 1.0f, 1.8f, MacroShape::SCurve, 0.0f, 1.0f, 0.0f };
    sound.hpSlope = true;
    return sound;
}

/** Fills every channel of the buffer with the same sine, starting at phase 0 at sample 0. */
inline void fillSine (juce::AudioBuffer<float>& buffer, double frequency, double sampleRate,
                      float amplitude)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, amplitude * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi
                                                                              * frequency * i / sampleRate)));
}

/** Calls render once per block of at most blockSize samples with a buffer that refers to that part
    of the given buffer (no copy, no allocation), as a host would call an audio callback. */
template <typename Render>
void forEachBlock (juce::AudioBuffer<float>& buffer, int blockSize, Render&& render)
{
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(),
                                        start, std::min (blockSize, buffer.getNumSamples() - start));
        render (block);
    }
}

/** Renders the buffer in place through the engine, in blocks of blockSize samples. */
inline void renderThroughEngine (RiserEngine& engine, juce::AudioBuffer<float>& buffer, int blockSize = 512)
{
    forEachBlock (buffer, blockSize, [&engine] (juce::AudioBuffer<float>& block)
    {
        engine.process (block.getArrayOfWritePointers(), block.getNumChannels(), block.getNumSamples());
    });
}

/** Where two renders first differ: "" when every channel holds the same samples, else the channel,
    block and sample of the first difference, for a test's failure message. Buffers of different
    sizes differ. */
inline std::string firstDifference (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected,
                                    int blockSize)
{
    if (actual.getNumChannels() != expected.getNumChannels() || actual.getNumSamples() != expected.getNumSamples())
        return "the buffers differ in size";

    for (int c = 0; c < actual.getNumChannels(); ++c)
    {
        const float* a = actual.getReadPointer (c);
        const float* e = expected.getReadPointer (c);
        const auto i = (int) (std::mismatch (a, a + actual.getNumSamples(), e).first - a);

        if (i < actual.getNumSamples())
            return "channel " + std::to_string (c) + " differs first in block " + std::to_string (i / blockSize)
                   + ", sample " + std::to_string (i % blockSize);
    }

    return {};
}

/** True when every sample of every channel is a finite number. */
inline bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const float* data = buffer.getReadPointer (c);

        if (! std::all_of (data, data + buffer.getNumSamples(), [] (float x) { return std::isfinite (x); }))
            return false;
    }

    return true;
}
} // namespace quorvel::test
