// A small console host: loads the built VST3 bundle through JUCE's VST3 hosting, as a DAW would,
// and checks what a host sees of Quorvel: its description, parameters, programs, audio and state.

#include "engine/PresetRecords.h"
#include "presets/FactoryPresets.h"
#include "processor/HalvexAudioProcessor.h"
#include "processor/tests/ProcessorTestSupport.h"
#include "editor/tests/support/XWindowTesting.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/EngineRender.h"
#include "tests/support/FakePlayHead.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <thread>

#include <dlfcn.h>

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

juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& processor, const juce::String& name)
{
    for (auto* parameter : processor.getParameters())
        if (parameter->getName (100) == name)
            return parameter;

    ADD_FAILURE() << "no parameter named " << name;
    return nullptr;
}

/** Sets a parameter as a host or an editor does: one change gesture, the value normalised. */
void setParameter (juce::AudioProcessor& processor, const juce::String& name, float normalised)
{
    if (auto* parameter = findParameter (processor, name))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalised);
        parameter->endChangeGesture();
    }
}

/** A stereo test signal: two sines a fifth apart plus a little noise, the same for the same
    start sample, so a signal can be cut into consecutive pieces. */
juce::AudioBuffer<float> makeSignal (double sampleRate, int numSamples, juce::int64 startSample)
{
    juce::AudioBuffer<float> signal (2, numSamples);
    juce::Random random (startSample + 1);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = static_cast<double> (startSample + i) / sampleRate;
        const auto left = 0.3 * std::sin (juce::MathConstants<double>::twoPi * 220.0 * t);
        const auto right = 0.3 * std::sin (juce::MathConstants<double>::twoPi * 330.0 * t);
        signal.setSample (0, i, static_cast<float> (left) + 0.05f * (random.nextFloat() - 0.5f));
        signal.setSample (1, i, static_cast<float> (right) + 0.05f * (random.nextFloat() - 0.5f));
    }

    return signal;
}

/** Runs the signal through the processor in blocks of blockSize (the last one may be shorter). */
juce::AudioBuffer<float> process (juce::AudioProcessor& processor, const juce::AudioBuffer<float>& input, int blockSize)
{
    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;

    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        const auto length = juce::jmin (blockSize, output.getNumSamples() - start);
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, length);
        processor.processBlock (block, midi);
    }

    return output;
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                return false;

    return true;
}

double energy (const juce::AudioBuffer<float>& buffer)
{
    double sum = 0.0;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            sum += static_cast<double> (buffer.getSample (ch, i)) * buffer.getSample (ch, i);

    return sum;
}

juce::AudioBuffer<float> difference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    juce::AudioBuffer<float> result (a);

    for (int ch = 0; ch < result.getNumChannels(); ++ch)
        result.addFrom (ch, 0, b, ch, 0, result.getNumSamples(), -1.0f);

    return result;
}

/** The number of samples at the end where output equals input exactly on every channel. */
int identicalTail (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output)
{
    for (int i = output.getNumSamples(); --i >= 0;)
        for (int ch = 0; ch < output.getNumChannels(); ++ch)
            if (output.getSample (ch, i) != input.getSample (ch, i))
                return output.getNumSamples() - 1 - i;

    return output.getNumSamples();
}

/** An address inside the plug-in's shared library, as the host loaded it. */
const void* addressInPlugin()
{
    const auto library = bundle().getChildFile ("Contents/x86_64-linux/Quorvel.so").getFullPathName();
    void* handle = dlopen (library.toRawUTF8(), RTLD_LAZY | RTLD_NOLOAD);

    if (handle == nullptr)
        return nullptr;

    void* entry = dlsym (handle, "GetPluginFactory");
    dlclose (handle);
    return entry;
}

/** Restores the plug-in's own state block inside the VST3 state record of the host, as a DAW
    restores a project: the host's record around it, and the host's own reading of it. */
void restoreInHost (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& pluginState)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation (hostState);
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));
    ASSERT_NE (xml, nullptr);
    auto* component = xml->getChildByName ("IComponent");
    ASSERT_NE (component, nullptr);
    component->deleteAllTextElements();
    component->addTextElement (pluginState.toBase64Encoding());

    juce::MemoryBlock replaced;
    juce::AudioProcessor::copyXmlToBinary (*xml, replaced);
    plugin.setStateInformation (replaced.getData(), static_cast<int> (replaced.getSize()));
}

/** The plug-in's own state block, out of the host's VST3 state record. */
std::unique_ptr<juce::XmlElement> pluginStateXml (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation (hostState);
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));

    if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr)
        return {};

    juce::MemoryBlock componentState;

    if (! componentState.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText()))
        return {};

    return juce::AudioProcessor::getXmlFromBinary (componentState.getData(), static_cast<int> (componentState.getSize()));
}

std::vector<float> hostValues (juce::AudioProcessor& plugin)
{
    std::vector<float> values;

    for (auto* parameter : plugin.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

/** A user preset whose sound is far from the factory presets': full drive and a wide ping-pong. */
UserPreset userPresetFarFromTheFactorySounds (const juce::String& name)
{
    UserPreset preset;
    preset.name = name;
    preset.genre = "Trance";
    preset.sound = makeDefaultSound();
    preset.sound[MacroSlot::driveAmount] = MacroCurve (0.0f, 1.5f, MacroShape::Linear, 0.0f, 1.0f, 0.0f);
    preset.sound.pingPong = 0.9f;
    return preset;
}

/** Counts, per parameter, the value changes and gestures that the host sees. */
class HostParameterWatch final : private juce::AudioProcessorParameter::Listener
{
public:
    explicit HostParameterWatch (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~HostParameterWatch() override { parameter.removeListener (this); }

    int changes = 0, gestureBegins = 0, gestureEnds = 0;

private:
    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool starting) override { ++(starting ? gestureBegins : gestureEnds); }

    juce::AudioProcessorParameter& parameter;
};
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
        const char* label;
        const char* text; // at the default
    };

    constexpr float amountDefault = 1.0f / 1.5f;

    const Expected expected[] = {
        { "Intensity", 0.0f, true, "%", "0" },
        { "Preset", 0.0f, true, "", "Classic Lift" },
        { "Let Tails Ring", 0.0f, true, "", "Off" },
        { "Auto Ramp", 0.0f, true, "", "Off" },
        { "Volume Ride", 1.0f, false, "", "On" },
        { "Ramp Length", 1.0f / 3.0f, false, "", "8 bars" },
        { "Ramp Curve", 0.0f, false, "", "Linear" },
        { "Filter Amount", amountDefault, false, "", "100%" },
        { "EQ Amount", amountDefault, false, "", "100%" },
        { "Delay Amount", amountDefault, false, "", "100%" },
        { "Reverb Amount", amountDefault, false, "", "100%" },
        { "Width Amount", amountDefault, false, "", "100%" },
        { "Noise Amount", amountDefault, false, "", "100%" },
        { "Stutter Amount", amountDefault, false, "", "100%" },
        { "Drive Amount", amountDefault, false, "", "100%" },
        { "Pitch Amount", amountDefault, false, "", "100%" },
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
        auto* parameter = parameters[i];
        SCOPED_TRACE (e.name);
        EXPECT_EQ (parameter->getName (100), e.name);
        EXPECT_NEAR (parameter->getDefaultValue(), e.defaultValue, 1.0e-4f);
        EXPECT_NEAR (parameter->getValue(), e.defaultValue, 1.0e-4f);
        EXPECT_EQ (parameter->isAutomatable(), e.automatable);
        EXPECT_EQ (parameter->getLabel(), e.label);
        EXPECT_EQ (parameter->getText (parameter->getValue(), 100), e.text);
    }

    // JUCE 7's VST3 wrapper adds its own bypass switch (the plug-in has none) and, for more than
    // one program, a program-change parameter; nothing else.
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

            const auto fullLength = static_cast<int> (0.5 * sampleRate);
            const auto zeroLength = static_cast<int> (0.25 * sampleRate);

            setParameter (*plugin, "Intensity", 1.0f);
            const auto fullIn = makeSignal (sampleRate, fullLength, 0);
            const auto fullOut = process (*plugin, fullIn, blockSize);
            EXPECT_TRUE (allFinite (fullOut));
            EXPECT_GT (energy (difference (fullOut, fullIn)), 0.1 * energy (fullIn)) << "full intensity should change the sound";

            // Back at 0 the intensity glides down over 20 ms and the tails are cut: well before the
            // end the input comes back unchanged, sample for sample.
            setParameter (*plugin, "Intensity", 0.0f);
            const auto zeroIn = makeSignal (sampleRate, zeroLength, fullLength);
            const auto zeroOut = process (*plugin, zeroIn, blockSize);
            EXPECT_TRUE (allFinite (zeroOut));
            EXPECT_GE (identicalTail (zeroIn, zeroOut), static_cast<int> (0.1 * sampleRate))
                << "intensity 0 should give the input back";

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

    // The reference is what the first instance was given; the program change moves "Preset".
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
    auto preset = userPresetFarFromTheFactorySounds ("Host Rise");
    preset.amounts[EffectId::Reverb] = 0.25f;

    // The plug-in's own state with that user preset active, as the processor writes it.
    juce::MemoryBlock processorState;
    {
        HalvexAudioProcessor processor;
        processor.loadUserPreset (preset);
        processor.getStateInformation (processorState);
    }

    auto plugin = loadPlugin (48000.0, 512);
    ASSERT_NE (plugin, nullptr);

    // A host keeps that state inside its own VST3 state record.
    restoreInHost (*plugin, processorState);

    auto* reverbAmount = findParameter (*plugin, "Reverb Amount");
    ASSERT_NE (reverbAmount, nullptr);
    EXPECT_NEAR (reverbAmount->getValue(), 0.25f / 1.5f, 1.0e-4f);

    // Saved again, the plug-in still carries the user preset.
    const auto pluginState = pluginStateXml (*plugin);
    ASSERT_NE (pluginState, nullptr);
    EXPECT_TRUE (pluginState->getStringAttribute ("userPreset").contains ("Host Rise"));

    // The host plays the user sound: the same output as the processor itself gives after
    // restoring the block, and far from the factory sound with the same amounts. A stopped
    // transport, as the host reports without a play head of its own.
    const auto input = makeSignal (48000.0, 24000, 0);

    const auto renderAtFullIntensity = [&input] (juce::AudioProcessor& processor)
    {
        processor.setPlayConfigDetails (2, 2, 48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
        setParameter (processor, "Intensity", 1.0f);
        return process (processor, input, 512);
    };

    quorvel::test::FakePlayHead stopped;
    stopped.seconds = 0.0;

    HalvexAudioProcessor restored;
    restored.setPlayHead (&stopped);
    restored.setStateInformation (processorState.getData(), static_cast<int> (processorState.getSize()));

    HalvexAudioProcessor factory;
    factory.setPlayHead (&stopped);
    factory.setAmountParameters (preset.amounts);

    const auto hostOutput = renderAtFullIntensity (*plugin);
    const auto restoredOutput = renderAtFullIntensity (restored);
    const auto factoryOutput = renderAtFullIntensity (factory);

    EXPECT_TRUE (allFinite (hostOutput));
    EXPECT_LT (energy (difference (hostOutput, restoredOutput)), 1.0e-9 * energy (restoredOutput))
        << "the host should play the restored user sound";
    EXPECT_GT (energy (difference (restoredOutput, factoryOutput)), 0.01 * energy (factoryOutput))
        << "the user sound should differ from the factory sound";
}

TEST (Vst3Host, TheLaterOfARestoredUserPresetAndAFactoryChoiceWins)
{
    // Two projects' states: one with a user preset active over "Bright Riser", one on "Subtle
    // Tension" alone, both at full intensity.
    const auto preset = userPresetFarFromTheFactorySounds ("Waiting Rise");

    const auto stateOf = [] (int factoryIndex, const UserPreset* user)
    {
        HalvexAudioProcessor processor;
        processor.selectPreset (factoryIndex);
        processor.parameters.getParameter ("intensity")->setValueNotifyingHost (1.0f);

        if (user != nullptr)
            processor.loadUserPreset (*user);

        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    };

    const auto withUser = stateOf (3, &preset);
    const auto withoutUser = stateOf (7, nullptr);

    // What the host does between two process calls, with none in between.
    enum class Step { restoreWithUser, restoreWithoutUser, fullIntensity, program7, program11 };
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    const auto input = makeSignal (sampleRate, 48000, 0);

    const auto render = [&] (std::initializer_list<Step> steps)
    {
        auto plugin = loadPlugin (sampleRate, blockSize);

        if (plugin == nullptr)
            return juce::AudioBuffer<float>();

        plugin->setPlayConfigDetails (2, 2, sampleRate, blockSize);
        plugin->prepareToPlay (sampleRate, blockSize);

        for (const auto step : steps)
        {
            switch (step)
            {
                case Step::restoreWithUser:    restoreInHost (*plugin, withUser); break;
                case Step::restoreWithoutUser: restoreInHost (*plugin, withoutUser); break;
                case Step::fullIntensity:      setParameter (*plugin, "Intensity", 1.0f); break;
                case Step::program7:           plugin->setCurrentProgram (7); break;
                case Step::program11:          plugin->setCurrentProgram (11); break;
            }
        }

        auto output = process (*plugin, input, blockSize);
        plugin->releaseResources();
        return output;
    };

    struct Case
    {
        const char* what;
        std::initializer_list<Step> steps;
        std::initializer_list<Step> alone;   // the choice that must win, made on its own
    };

    const Case cases[] {
        { "a state with a user preset, then one without", { Step::restoreWithUser, Step::restoreWithoutUser }, { Step::restoreWithoutUser } },
        { "the same, then a host program change", { Step::restoreWithUser, Step::restoreWithoutUser, Step::program11 }, { Step::restoreWithoutUser, Step::program11 } },
        { "a state with a user preset, then a host program change", { Step::restoreWithUser, Step::program7 }, { Step::fullIntensity, Step::program7 } },
        { "a state without a user preset, then one with", { Step::restoreWithoutUser, Step::restoreWithUser }, { Step::restoreWithUser } },
    };

    const auto factoryAlone = render ({ Step::restoreWithoutUser });
    const auto userAlone = render ({ Step::restoreWithUser });
    ASSERT_EQ (userAlone.getNumSamples(), input.getNumSamples());
    ASSERT_GT (energy (difference (userAlone, factoryAlone)), 0.01 * energy (factoryAlone))
        << "the user sound should differ from the factory sound";

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto actual = render (c.steps);
        const auto expected = render (c.alone);
        ASSERT_EQ (actual.getNumSamples(), input.getNumSamples());
        ASSERT_EQ (expected.getNumSamples(), input.getNumSamples());

        EXPECT_EQ (quorvel::test::firstDifference (actual, expected, blockSize), "");
    }
}

TEST (Vst3Host, FiveStatesInARowKeepTheLastUserPresetAndItsSoundFollows)
{
    // A host restoring in a burst, with no process call between: three projects with user
    // presets, one on a factory preset alone, then one with "Last". The first three sounds fill
    // the plug-in's hand-over queue, so the sound of "Last" finds it full.
    const auto stateOf = [] (const juce::String& name, float gainDb)
    {
        HalvexAudioProcessor processor;
        processor.selectPreset (7);
        processor.parameters.getParameter ("intensity")->setValueNotifyingHost (1.0f);

        if (name.isNotEmpty())
            processor.loadUserPreset (quorvel::test::makeUserPreset (name, gainDb));

        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    };

    const juce::MemoryBlock states[] { stateOf ("First", -11.0f), stateOf ("Second", -9.0f), stateOf ("Third", -6.0f),
                                       stateOf ({}, 0.0f), stateOf ("Last", -3.0f) };

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    auto plugin = loadPlugin (sampleRate, blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    plugin->prepareToPlay (sampleRate, blockSize);

    for (const auto& state : states)
        restoreInHost (*plugin, state);

    const auto savedUserPresetName = [&plugin] { return quorvel::test::userPresetNameIn (pluginStateXml (*plugin).get()); };

    // Blocks with time for the plug-in's message thread between them, as in a running host; the
    // level of a block tells which sound plays. No new audio set-up.
    juce::int64 position = 0;

    const auto levelOfNextBlock = [&]
    {
        const auto input = makeSignal (sampleRate, blockSize, position);
        const auto output = process (*plugin, input, blockSize);
        position += blockSize;
        testgui::pumpMessages (2);
        return juce::Decibels::gainToDecibels (std::sqrt (energy (output) / energy (input)), -200.0);
    };

    levelOfNextBlock();
    EXPECT_EQ (savedUserPresetName(), "Last");

    const auto deadline = juce::Time::getMillisecondCounter() + 5000;

    while (std::abs (levelOfNextBlock() + 3.0) > 0.3 && juce::Time::getMillisecondCounter() < deadline) {}

    double levelDb = 0.0;

    for (int i = 0; i < 20; ++i)
        levelDb = levelOfNextBlock();

    EXPECT_NEAR (levelDb, -3.0, 0.3) << "the sound of \"Last\" should play";
    EXPECT_EQ (savedUserPresetName(), "Last");
    plugin->releaseResources();
}

TEST (Vst3Host, BlocksWithoutAHostTempoKeepThePluginsTempo)
{
    // A project whose user preset hears the tempo and nothing else of the host.
    UserPreset preset;
    preset.name = "Tempo Echo";
    preset.sound = quorvel::test::makeTempoSensitiveSound();

    juce::MemoryBlock processorState;
    {
        HalvexAudioProcessor processor;
        processor.loadUserPreset (preset);
        processor.getStateInformation (processorState);
    }

    // How the host's play head answers in the middle blocks of a run. The host passes on what it
    // has: a position without a tempo leaves the tempo out of the VST3 process context, and no
    // position at all gives an empty context (not playing, no tempo). The reference run carries
    // 140 BPM in those blocks, playing or stopped alike.
    enum class Gap { positionWithoutTempo, noPosition, noPlayHead, at140Playing, at140Stopped };
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512, blocks = 48, gapStart = 16, gapEnd = 32;
    const auto input = makeSignal (sampleRate, blocks * blockSize, 0);

    const auto render = [&] (Gap gap)
    {
        auto plugin = loadPlugin (sampleRate, blockSize);

        if (plugin == nullptr)
            return juce::AudioBuffer<float>();

        restoreInHost (*plugin, processorState);
        plugin->setPlayConfigDetails (2, 2, sampleRate, blockSize);
        plugin->prepareToPlay (sampleRate, blockSize);
        setParameter (*plugin, "Intensity", 1.0f);

        quorvel::test::FakePlayHead head;
        juce::AudioBuffer<float> output (input);
        juce::MidiBuffer midi;

        for (int i = 0; i < blocks; ++i)
        {
            const auto inGap = i >= gapStart && i < gapEnd;
            const auto kind = inGap ? gap : Gap::at140Playing;
            head.hasPosition = kind != Gap::noPosition;
            head.playing = kind == Gap::at140Playing || kind == Gap::positionWithoutTempo;
            head.bpm = kind == Gap::positionWithoutTempo ? std::nullopt : std::optional<double> (140.0);
            head.ppq = 0.3 + i * blockSize / sampleRate * 140.0 / 60.0;
            head.samples = (juce::int64) i * blockSize;
            plugin->setPlayHead (kind == Gap::noPlayHead ? nullptr : &head);

            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, i * blockSize, blockSize);
            plugin->processBlock (block, midi);
        }

        plugin->releaseResources();
        return output;
    };

    struct Case { const char* name; Gap gap; Gap reference; };
    const Case cases[] {
        { "a playing position without a tempo", Gap::positionWithoutTempo, Gap::at140Playing },
        { "no position", Gap::noPosition, Gap::at140Stopped },
        { "no play head", Gap::noPlayHead, Gap::at140Stopped },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto actual = render (c.gap);
        const auto expected = render (c.reference);
        ASSERT_EQ (actual.getNumSamples(), input.getNumSamples());
        ASSERT_EQ (expected.getNumSamples(), input.getNumSamples());
        EXPECT_GT (energy (difference (expected, input)), 0.1 * energy (input)) << "the sound should be heard";

        EXPECT_EQ (quorvel::test::firstDifference (actual, expected, blockSize), "");
    }
}

TEST (Vst3Host, ProcessAllocatesNothingInThePluginWithAutomationAndAPlayingTransport)
{
    constexpr int maxBlockSize = 4096;
    const int blockSizes[] { 1, 2, 3, 16, 31, 32, 33, 64, 100, 128, 256, 441, 512, 1000, 1024, 2048, 4095, 4096 };

    // Host automation: one of these changes arrives with every block.
    const char* const automated[] { "Intensity", "Preset", "Delay Amount", "Let Tails Ring", "Auto Ramp",
                                    "Pitch Amount", "Program", "Ramp Length" };

    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const auto& input : { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() })
        {
            SCOPED_TRACE (testing::Message() << sampleRate << " Hz, " << input.getDescription());
            auto plugin = loadPlugin (sampleRate, maxBlockSize);
            ASSERT_NE (plugin, nullptr);

            const auto* module = addressInPlugin();
            ASSERT_NE (module, nullptr);

            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (input);
            layout.outputBuses.add (juce::AudioChannelSet::stereo());
            ASSERT_TRUE (plugin->setBusesLayout (layout));

            quorvel::test::FakePlayHead head;
            head.playing = true;
            head.bpm = 126.0;
            head.ppq = 0.0;
            head.seconds = 0.0;
            head.samples = 0;
            head.timeSignature = juce::AudioPlayHead::TimeSignature { 4, 4 };
            plugin->setPlayHead (&head);
            plugin->prepareToPlay (sampleRate, maxBlockSize);

            // The host's audio thread: not the message thread, as in a DAW.
            std::size_t allocations = 0;
            int blocks = 0;

            std::thread audio ([&]
            {
                juce::AudioBuffer<float> buffer (2, maxBlockSize);
                juce::MidiBuffer midi;
                juce::Random random (42);

                for (int blockSize : blockSizes)
                {
                    for (int repeat = 0; repeat < 4; ++repeat, ++blocks)
                    {
                        buffer.makeCopyOf (makeSignal (sampleRate, maxBlockSize, head.samples.value_or (0)), true);
                        setParameter (*plugin, automated[blocks % std::size (automated)], random.nextFloat());

                        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, blockSize);
                        {
                            quorvel::test::AllocationGuard guard (module);
                            plugin->processBlock (block, midi);
                            allocations += guard.count();
                        }

                        EXPECT_TRUE (allFinite (block));
                        head.advance (blockSize, sampleRate);
                    }
                }
            });

            audio.join();
            EXPECT_EQ (allocations, 0u) << "in " << blocks << " blocks";
            plugin->releaseResources();
        }
    }
}

TEST (Vst3Host, AProgramChangeFromTheHostReachesTheHostsPresetParameter)
{
    // A project saved with "Acid Tension".
    juce::MemoryBlock acidTension;
    {
        HalvexAudioProcessor processor;
        processor.selectPreset (13);
        processor.getStateInformation (acidTension);
    }

    auto plugin = loadPlugin (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    plugin->setPlayConfigDetails (2, 2, 48000.0, 512);
    plugin->prepareToPlay (48000.0, 512);
    restoreInHost (*plugin, acidTension);

    auto* preset = findParameter (*plugin, "Preset");
    ASSERT_NE (preset, nullptr);
    ASSERT_EQ (preset->getText (preset->getValue(), 100), "Acid Tension");

    HostParameterWatch watch (*preset);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    plugin->setCurrentProgram (11);
    buffer.clear();
    plugin->processBlock (buffer, midi);
    testgui::pumpMessages (200);

    EXPECT_EQ (plugin->getCurrentProgram(), 11);
    EXPECT_NEAR (preset->getValue(), 11.0f / 25.0f, 1.0e-6f);
    EXPECT_EQ (preset->getText (preset->getValue(), 100), "Warehouse Siren");
    EXPECT_EQ (watch.gestureBegins, watch.gestureEnds);

    // Settled: more blocks and messages bring no further change, so nothing echoes back and forth.
    const auto changes = watch.changes;
    EXPECT_GT (changes, 0);

    for (int i = 0; i < 4; ++i)
        plugin->processBlock (buffer, midi);

    testgui::pumpMessages (200);
    EXPECT_EQ (watch.changes, changes);
    EXPECT_NEAR (preset->getValue(), 11.0f / 25.0f, 1.0e-6f);

    const auto saved = pluginStateXml (*plugin);
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("presetName"), "Warehouse Siren");
}

TEST (Vst3Host, RefusesHostileStatesAtOnceAndKeepsEveryValue)
{
    auto plugin = loadPlugin (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    setParameter (*plugin, "Intensity", 0.6f);
    setParameter (*plugin, "Reverb Amount", 0.2f);
    plugin->setCurrentProgram (7);

    const auto before = hostValues (*plugin);
    const auto savedBefore = pluginStateXml (*plugin);
    ASSERT_NE (savedBefore, nullptr);

    // Every state that once crashed or hung a reader, among them 348 bytes that kept JUCE's XML
    // reader busy for good.
    const auto states = juce::File (QUORVEL_STATE_REGRESSIONS).findChildFiles (juce::File::findFiles, false, "*.state");
    ASSERT_GE (states.size(), 4);

    for (const auto& file : states)
    {
        SCOPED_TRACE (file.getFileName());
        juce::MemoryBlock block;
        ASSERT_TRUE (file.loadFileAsData (block));

        restoreInHost (*plugin, block);
        const auto after = hostValues (*plugin);
        ASSERT_EQ (after.size(), before.size());

        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_NEAR (after[i], before[i], 1.0e-6f) << plugin->getParameters()[(int) i]->getName (100);

        const auto savedAfter = pluginStateXml (*plugin);
        ASSERT_NE (savedAfter, nullptr);
        EXPECT_TRUE (savedAfter->isEquivalentTo (savedBefore.get(), false));
    }
}
