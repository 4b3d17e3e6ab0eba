// A small console host: loads the built VST3 bundle through JUCE's VST3 hosting, as a DAW would,
// and checks what a host sees of Quorvel: its description, parameters, programs, audio and state.

#include "engine/PresetRecords.h"
#include "presets/FactoryPresets.h"
#include "processor/HalvexAudioProcessor.h"
#include "tests/support/FakePlayHead.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <memory>

namespace
{
juce::File bundle()
{
    return juce::File (QUORVEL_VST3_BUNDLE);
}

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double sampleRate, int blockSize)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle().getFullPathName());

    if (types.isEmpty())
    {
        ADD_FAILURE() << "no plug-in found in " << bundle().getFullPathName();
        return {};
    }

    juce::String error;
    auto instance = format.createInstanceFromDescription (*types.getFirst(), sampleRate, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == name)
            return parameter;

    ADD_FAILURE() << "no parameter named " << name;
    return nullptr;
}

void setParameter (juce::AudioPluginInstance& plugin, const juce::String& name, float normalised)
{
    if (auto* parameter = findParameter (plugin, name))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalised);
        parameter->endChangeGesture();
    }
}

/** A stereo test signal: two sines a fifth apart plus a little deterministic noise. */
void fillSignal (juce::AudioBuffer<float>& buffer, int64_t& position, double sampleRate, juce::Random& random)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i, ++position)
    {
        const auto t = static_cast<double> (position) / sampleRate;
        const auto left = 0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t);
        const auto right = 0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 330.0 * t);
        buffer.setSample (0, i, static_cast<float> (left) + 0.05f * (random.nextFloat() - 0.5f));
        buffer.setSample (1, i, static_cast<float> (right) + 0.05f * (random.nextFloat() - 0.5f));
    }
}

struct RenderResult
{
    bool finite = true;
    double squaredDifference = 0.0; // between input and output, summed
    double squaredInput = 0.0;
    bool lastBlockIdentical = true;  // the final block came back unchanged
};

RenderResult render (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize, double seconds,
                     int64_t& position, juce::Random& random)
{
    RenderResult result;
    juce::AudioBuffer<float> buffer (2, blockSize), input (2, blockSize);
    juce::MidiBuffer midi;
    const auto blocks = static_cast<int> (std::ceil (seconds * sampleRate / blockSize));

    for (int b = 0; b < blocks; ++b)
    {
        fillSignal (buffer, position, sampleRate, random);
        input.makeCopyOf (buffer);
        plugin.processBlock (buffer, midi);

        bool identical = true;

        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const float out = buffer.getSample (ch, i);
                const float in = input.getSample (ch, i);
                result.finite = result.finite && std::isfinite (out);
                result.squaredDifference += static_cast<double> (out - in) * (out - in);
                result.squaredInput += static_cast<double> (in) * in;
                identical = identical && out == in;
            }
        }

        result.lastBlockIdentical = identical;
    }

    return result;
}
} // namespace

TEST (Vst3Host, DescribesItselfAsTheQuorvelEffect)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle().getFullPathName());

    ASSERT_EQ (types.size(), 1);
    const auto& description = *types.getFirst();
    EXPECT_EQ (description.name, "Quorvel");
    EXPECT_EQ (description.manufacturerName, "Dravok");
    EXPECT_EQ (description.version, "1.2.0");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST (Vst3Host, OffersTheSixteenParametersWithTheirDefaultsAndAutomation)
{
    auto plugin = loadPlugin (48000.0, 512);
    ASSERT_NE (plugin, nullptr);

    struct Expected
    {
        const char* name;
        float defaultValue; // normalised
        bool automatable;
    };

    const Expected expected[] = {
        { "Intensity", 0.0f, true },
        { "Preset", 0.0f, true },
        { "Let Tails Ring", 0.0f, true },
        { "Auto Ramp", 0.0f, true },
        { "Volume Ride", 1.0f, false },
        { "Ramp Length", 1.0f / 3.0f, false },
        { "Ramp Curve", 0.0f, false },
        { "Filter Amount", 1.0f / 1.5f, false },
        { "EQ Amount", 1.0f / 1.5f, false },
        { "Delay Amount", 1.0f / 1.5f, false },
        { "Reverb Amount", 1.0f / 1.5f, false },
        { "Width Amount", 1.0f / 1.5f, false },
        { "Noise Amount", 1.0f / 1.5f, false },
        { "Stutter Amount", 1.0f / 1.5f, false },
        { "Drive Amount", 1.0f / 1.5f, false },
        { "Pitch Amount", 1.0f / 1.5f, false },
    };

    const auto& parameters = plugin->getParameters();
    juce::StringArray names;
    for (auto* p : parameters)
        names.add (p->getName (100));

    SCOPED_TRACE (("host sees: " + names.joinIntoString (", ")).toStdString());
    ASSERT_GE (parameters.size(), 16);

    for (int i = 0; i < 16; ++i)
    {
        const auto& e = expected[i];
        SCOPED_TRACE (e.name);
        EXPECT_EQ (parameters[i]->getName (100), e.name);
        EXPECT_NEAR (parameters[i]->getDefaultValue(), e.defaultValue, 1.0e-4f);
        EXPECT_NEAR (parameters[i]->getValue(), e.defaultValue, 1.0e-4f);
        EXPECT_EQ (parameters[i]->isAutomatable(), e.automatable);
    }

    // JUCE's VST3 wrapper adds its own bypass switch and a program-change parameter, nothing else.
    juce::StringArray extras;
    for (int i = 16; i < parameters.size(); ++i)
        extras.add (parameters[i]->getName (100));

    EXPECT_EQ (extras.joinIntoString (", "), "Bypass, Program");
}

TEST (Vst3Host, OffersOneProgramPerFactoryPreset)
{
    auto plugin = loadPlugin (48000.0, 512);
    ASSERT_NE (plugin, nullptr);

    const auto names = getPresetNames (loadFactoryPresets());
    ASSERT_EQ (names.size(), 26);
    ASSERT_EQ (plugin->getNumPrograms(), 26);

    for (int i = 0; i < 26; ++i)
        EXPECT_EQ (plugin->getProgramName (i), names[i]) << "program " << i;
}

TEST (Vst3Host, AudioStaysFiniteChangesAtFullIntensityAndPassesThroughAtZero)
{
    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        for (int blockSize : { 1, 33, 512, 4096 })
        {
            SCOPED_TRACE (testing::Message() << sampleRate << " Hz, " << blockSize << " samples");
            auto plugin = loadPlugin (sampleRate, blockSize);
            ASSERT_NE (plugin, nullptr);
            plugin->setPlayConfigDetails (2, 2, sampleRate, blockSize);
            plugin->prepareToPlay (sampleRate, blockSize);

            juce::Random random (42);
            int64_t position = 0;

            setParameter (*plugin, "Intensity", 1.0f);
            const auto full = render (*plugin, sampleRate, blockSize, 0.5, position, random);
            EXPECT_TRUE (full.finite);
            EXPECT_GT (full.squaredDifference, 0.1 * full.squaredInput) << "full intensity should change the sound";

            setParameter (*plugin, "Intensity", 0.0f);
            const auto zero = render (*plugin, sampleRate, blockSize, 0.25, position, random);
            EXPECT_TRUE (zero.finite);
            EXPECT_TRUE (zero.lastBlockIdentical) << "intensity 0 should give the input back";

            plugin->releaseResources();
        }
    }
}

TEST (Vst3Host, StateRestoresIntoASecondInstanceAndSavesTheSameBytes)
{
    auto first = loadPlugin (48000.0, 512);
    ASSERT_NE (first, nullptr);

    struct Setting
    {
        const char* name;
        float value; // normalised
    };

    const Setting settings[] = {
        { "Intensity", 0.37f },
        { "Let Tails Ring", 1.0f },
        { "Ramp Length", 1.0f },
        { "Delay Amount", 0.2f },
    };

    for (const auto& setting : settings)
        setParameter (*first, setting.name, setting.value);

    first->setCurrentProgram (5);

    juce::MemoryBlock saved;
    first->getStateInformation (saved);

    auto second = loadPlugin (48000.0, 512);
    ASSERT_NE (second, nullptr);
    second->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));

    // The reference is what the first instance was given, not its host-side values: JUCE's VST3
    // host does not take back the changes a plug-in makes itself (the program change moves
    // "Preset"), so the first instance would still show the old preset there.
    for (auto* parameter : second->getParameters())
    {
        const auto name = parameter->getName (100);
        auto expected = parameter->getDefaultValue();

        for (const auto& setting : settings)
            if (name == setting.name)
                expected = setting.value;

        if (name == "Preset" || name == "Program")
            expected = 5.0f / 25.0f;

        EXPECT_NEAR (parameter->getValue(), expected, 1.0e-6f) << name;
    }

    EXPECT_EQ (second->getCurrentProgram(), 5);

    juce::MemoryBlock savedAgain;
    second->getStateInformation (savedAgain);
    EXPECT_EQ (savedAgain, saved);
}

TEST (Vst3Host, RestoresAStateThatHoldsAnActiveUserPreset)
{
    // The plug-in's own state for an active user preset, as the processor writes it.
    juce::MemoryBlock processorState;
    {
        HalvexAudioProcessor processor;
        UserPreset preset;
        preset.name = "Host Rise";
        preset.genre = "Trance";
        preset.sound = makeDefaultSound();
        preset.sound.pingPong = 0.9f;
        preset.amounts[EffectId::Reverb] = 0.25f;
        processor.loadUserPreset (preset);
        processor.getStateInformation (processorState);
    }

    auto plugin = loadPlugin (48000.0, 512);
    ASSERT_NE (plugin, nullptr);

    // A host keeps that state inside its own VST3 state record: swap it in there.
    juce::MemoryBlock hostState;
    plugin->getStateInformation (hostState);
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));
    ASSERT_NE (xml, nullptr);
    auto* component = xml->getChildByName ("IComponent");
    ASSERT_NE (component, nullptr);
    component->deleteAllTextElements();
    component->addTextElement (processorState.toBase64Encoding());

    juce::MemoryBlock withUserPreset;
    juce::AudioProcessor::copyXmlToBinary (*xml, withUserPreset);
    plugin->setStateInformation (withUserPreset.getData(), static_cast<int> (withUserPreset.getSize()));

    auto* reverbAmount = findParameter (*plugin, "Reverb Amount");
    ASSERT_NE (reverbAmount, nullptr);
    EXPECT_NEAR (reverbAmount->getValue(), 0.25f / 1.5f, 1.0e-4f);

    // Saved again, the plug-in still carries the user preset.
    juce::MemoryBlock savedAgain;
    plugin->getStateInformation (savedAgain);
    auto again = juce::AudioProcessor::getXmlFromBinary (savedAgain.getData(), static_cast<int> (savedAgain.getSize()));
    ASSERT_NE (again, nullptr);
    juce::MemoryBlock componentState;
    ASSERT_TRUE (componentState.fromBase64Encoding (again->getChildByName ("IComponent")->getAllSubText()));
    auto pluginState = juce::AudioProcessor::getXmlFromBinary (componentState.getData(), static_cast<int> (componentState.getSize()));
    ASSERT_NE (pluginState, nullptr);
    EXPECT_TRUE (pluginState->getStringAttribute ("userPreset").contains ("Host Rise"));

    plugin->prepareToPlay (48000.0, 512);
    juce::Random random (7);
    int64_t position = 0;
    setParameter (*plugin, "Intensity", 1.0f);
    EXPECT_TRUE (render (*plugin, 48000.0, 512, 0.25, position, random).finite);
}
