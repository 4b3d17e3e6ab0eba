#pragma once

#include "presets/UserPresets.h"
#include "processor/HalvexAudioProcessor.h"
#include "tests/support/EngineRender.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <map>

namespace quorvel::test
{
constexpr double testRate = 48000.0;
constexpr int testBlockSize = 512;
/** Sets a parameter to a value in its own range, as the host would. */
inline void setParameter (HalvexAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

inline float parameterValue (const HalvexAudioProcessor& processor, const juce::String& id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

/** A sound that only scales the level: its output gain macro holds gainDb (the engine limits it
    to -12..6 dB) at every intensity, so the level of a sine through it tells which sound plays. */
inline PresetSound makeGainSound (float gainDb)
{
    auto sound = makeNeutralSound();
    sound[MacroSlot::outputGain] = constantMacro (gainDb);
    return sound;
}

inline UserPreset makeUserPreset (const juce::String& name, float gainDb, float amount = 1.0f)
{
    UserPreset preset;
    preset.name = name;
    preset.genre = "Techno";
    preset.sound = makeGainSound (gainDb);
    preset.amounts.values.fill (amount);
    return preset;
}

/** The name of the user preset that a plug-in state's XML holds, or "" for none. */
inline juce::String userPresetNameIn (const juce::XmlElement* state)
{
    UserPreset saved;
    return state != nullptr && parseUserPreset (state->getStringAttribute ("userPreset"), saved) ? saved.name : juce::String();
}

/** The name of the user preset that the processor's saved state holds, or "" for none. */
inline juce::String savedUserPresetName (HalvexAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return userPresetNameIn (juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()).get());
}

/** Counts the change gestures a processor announces to its host, per parameter index. */
class GestureCounter final : public juce::AudioProcessorListener
{
public:
    explicit GestureCounter (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~GestureCounter() override { processor.removeListener (this); }

    int total() const { int sum = 0; for (auto& [index, count] : begun) sum += count; return sum; }
    int of (const juce::String& id) const
    {
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && ranged->getParameterID() == id)
                return begun.count (parameter->getParameterIndex()) > 0 ? begun.at (parameter->getParameterIndex()) : 0;
        return -1;
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begun[index]; }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

private:
    juce::AudioProcessor& processor;
    std::map<int, int> begun;
};

/** Sets the rate as a host does before prepareToPlay, then prepares. */
inline void prepare (HalvexAudioProcessor& processor, double sampleRate, int blockSize)
{
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

/** A continuous 1 kHz sine cut into blocks, run through a processor block by block. */
class SineRun
{
public:
    SineRun (HalvexAudioProcessor& p, double rate, int size, int channels = 2, float level = 0.1f)
        : processor (p), sampleRate (rate), blockSize (size), amplitude (level), buffer (channels, size)
    {
    }

    /** Runs `count` blocks and returns the last block's left output level relative to its
        input, in dB. */
    double runBlocks (int count)
    {
        double gainDb = 0.0;

        for (int i = 0; i < count; ++i)
            gainDb = runBlock();

        return gainDb;
    }

    double runBlock()
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const auto sample = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0
                                                              * (double) (position + i) / sampleRate);
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                buffer.setSample (c, i, sample);
        }

        position += blockSize;
        const auto inputLevel = buffer.getRMSLevel (0, 0, blockSize);
        processor.processBlock (buffer, midi);
        return juce::Decibels::gainToDecibels ((double) buffer.getRMSLevel (0, 0, blockSize) / inputLevel, -200.0);
    }

    juce::AudioBuffer<float>& lastBlock() noexcept { return buffer; }

private:
    HalvexAudioProcessor& processor;
    double sampleRate;
    int blockSize;
    float amplitude;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    juce::int64 position = 0;
};
/** Prepares at full intensity on a neutral user preset (no reverb or delay tail to colour the
    next sound's level) and runs warm-up blocks of a sine, so that the engine is sounding and new
    sounds crossfade in; returns the run for more blocks. */
inline SineRun startSounding (HalvexAudioProcessor& processor, int warmUpBlocks)
{
    processor.loadUserPreset (makeUserPreset ("Neutral", 0.0f));
    setParameter (processor, "intensity", 1.0f);
    prepare (processor, testRate, testBlockSize);
    SineRun run (processor, testRate, testBlockSize);
    run.runBlocks (warmUpBlocks);
    return run;
}
} // namespace quorvel::test
