/*
 * Pins down the processor's public parameter surface: the sixteen parameters with their IDs,
 * names, ranges, defaults and automation flags in a fixed order. It also covers the fixed
 * processor facts, the effect ID and name lookup, and the conversion of text to values and values
 * to text. Further tests cover the supported bus layouts, how the preset parameter maps to an
 * index, and how getAmounts reports the effect amounts. Each test builds its own
 * HalvexAudioProcessor, so nothing set in one test carries into another.
 */
#include "processor/tests/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace quorvel::test;

namespace
{
// One row of the expected parameter table; start, end and interval are in the parameter's own
// units, not normalised 0 to 1.
struct ParameterCase
{
    const char* id;
    const char* name;
    float start, end, interval, defaultValue;
    bool automatable;
    const char* label;
};

// Checks each parameter by its position, so inserting or reordering a parameter fails here.
TEST (Parameters, AreTheSixteenOfTheTableInOrder)
{
    HalvexAudioProcessor processor;
    // The preset parameter's top value follows the size of the factory list, so the table does not
    // hard-code a preset count.
    const auto presetCount = (float) processor.factoryPresets.size();

    const std::vector<ParameterCase> table {
        { "intensity", "Intensity", 0.0f, 1.0f, 0.0001f, 0.0f, true, "%" },
        { "preset", "Preset", 0.0f, presetCount - 1.0f, 1.0f, 0.0f, true, "" },
        { "tailsRing", "Let Tails Ring", 0.0f, 1.0f, 1.0f, 0.0f, true, "" },
        { "autoRamp", "Auto Ramp", 0.0f, 1.0f, 1.0f, 0.0f, true, "" },
        { "volumeRide", "Volume Ride", 0.0f, 1.0f, 1.0f, 1.0f, false, "" },
        { "rampBars", "Ramp Length", 0.0f, 3.0f, 1.0f, 1.0f, false, "" },
        { "rampCurve", "Ramp Curve", 0.0f, 1.0f, 1.0f, 0.0f, false, "" },
        { "amt_filter", "Filter Amount", 0.0f, 1.5f, 0.01f, 1.0f, false, "" },
        { "amt_eq", "EQ Amount", 0.0f, 1.5f, 0.01f, 1.0f, false, "" },
        { "amt_delay", "Delay Amount", 0.0f, 1.5f, 0.01f, 1.0f, false, "" },
        { "amt_reverb", "Reverb Amount", 0.0f, 1.5f, 0.01f, 1.0f, false, "" },
        { "amt_width", "Width Amount", 0.0f, 1.5f, 0.01f, 1.0f, false, "" },
        { "amt_noise", "Noise Amount", 0.0f, 1.5f, 0.01f, 1.0f, false, "" },
        { "amt_stutter", "Stutter Amount", 0.0f, 1.5f, 0.01f, 1.0f, false, "" },
        { "amt_drive", "Drive Amount", 0.0f, 1.5f, 0.01f, 1.0f, false, "" },
        { "amt_pitch", "Pitch Amount", 0.0f, 1.5f, 0.01f, 1.0f, false, "" },
    };

    const auto& parameters = processor.getParameters();
    // ASSERT stops the test before the loop can index past a shorter parameter list.
    ASSERT_EQ (parameters.size(), (int) table.size());

    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& expected = table[i];
        SCOPED_TRACE (expected.id);

        // Only ranged parameters expose an ID and a range; a failed cast ends this iteration.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[(int) i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterID(), expected.id);
        // 100 is the longest name allowed, long enough that no expected name gets shortened.
        EXPECT_EQ (parameter->getName (100), expected.name);
        EXPECT_EQ (parameter->getLabel(), expected.label);
        EXPECT_EQ (parameter->isAutomatable(), expected.automatable);
        EXPECT_EQ (parameter->getVersionHint(), 1);

        const auto& range = parameter->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, expected.start);
        EXPECT_FLOAT_EQ (range.end, expected.end);
        EXPECT_FLOAT_EQ (range.interval, expected.interval);
        // The default is stored normalised, so it is mapped back into the range before comparing;
        // the next line checks that the processor reports the same value live.
        EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (parameter->getDefaultValue()), expected.defaultValue);
        EXPECT_FLOAT_EQ (parameterValue (processor, expected.id), expected.defaultValue);
    }

    // rampBars defaults to 1, the second of the length choices, so its text is "8 bars".
    EXPECT_EQ (processor.parameters.getParameter ("rampBars")->getCurrentValueAsText(), "8 bars");
    EXPECT_EQ (processor.parameters.getParameter ("rampCurve")->getCurrentValueAsText(), "Linear");
    // Preset value 0 shows the first factory preset's name.
    EXPECT_EQ (processor.parameters.getParameter ("preset")->getCurrentValueAsText(), processor.factoryPresets.front().name);
    EXPECT_EQ (processor.parameters.state.getType().toString(), "HalvexState");
}

TEST (Parameters, PublishTheProcessorsFixedFacts)
{
    HalvexAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Quorvel");
    EXPECT_EQ (processor.getTailLengthSeconds(), 10.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    // The choice lists run in the order their parameter values select them, 0 to 3 for the length
    // and 0 to 1 for the curve.
    EXPECT_EQ (HalvexAudioProcessor::rampLengthChoices, juce::StringArray ({ "4 bars", "8 bars", "16 bars", "32 bars" }));
    EXPECT_EQ (HalvexAudioProcessor::rampCurveChoices, juce::StringArray ({ "Linear", "Late surge" }));
}

TEST (Parameters, EffectIdsAndNamesCoverNineEffects)
{
    struct Case { int index; const char* id; const char* name; };
    // Indices -1 and 9 lie outside the nine effects and expect empty strings.
    const std::vector<Case> cases {
        { -1, "", "" }, { 0, "filter", "Filter" }, { 1, "eq", "EQ" }, { 2, "delay", "Delay" },
        { 3, "reverb", "Reverb" }, { 4, "width", "Width" }, { 5, "noise", "Noise" },
        { 6, "stutter", "Stutter" }, { 7, "drive", "Drive" }, { 8, "pitch", "Pitch" }, { 9, "", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        EXPECT_STREQ (HalvexAudioProcessor::getEffectId (c.index), c.id);
        EXPECT_STREQ (HalvexAudioProcessor::getEffectDisplayName (c.index), c.name);
    }
}

//==============================================================================
TEST (Parameters, TextBecomesAValueInsideTheRange)
{
    HalvexAudioProcessor processor;
    struct Case { const char* id; const char* text; float expected; };
    // Intensity text is read as a percent of 0 to 1 (50 gives 0.5), and amounts as a percent of 0
    // to 1.5 (75 gives 0.75). Numbers out of range clamp, so 200 gives 1.0 and 1.5. Trailing
    // percent signs and spaces are accepted, but a leading sign or a word gives 0. NaN gives 0,
    // while infinities and 1e39, which is beyond float range, clamp to the nearer end.
    const std::vector<Case> cases {
        { "intensity", "50 %", 0.5f },
        { "intensity", "50%", 0.5f },
        { "intensity", "50% %  ", 0.5f },
        { "intensity", "  12.5", 0.125f },
        { "intensity", "% 50", 0.0f },
        { "intensity", "200", 1.0f },
        { "intensity", "-20", 0.0f },
        { "intensity", "loud", 0.0f },
        { "intensity", "1e1", 0.1f },
        { "intensity", "nan", 0.0f },
        { "intensity", "inf", 1.0f },
        { "intensity", "1e39", 1.0f },
        { "intensity", "1e40 %", 1.0f },
        { "intensity", "-inf", 0.0f },
        { "intensity", "-1e39", 0.0f },
        { "amt_delay", "200", 1.5f },
        { "amt_delay", "150%", 1.5f },
        { "amt_delay", "75 %", 0.75f },
        { "amt_delay", "nan", 0.0f },
        { "amt_delay", "-nan %", 0.0f },
        { "amt_delay", "inf", 1.5f },
        { "amt_delay", "1e39%", 1.5f },
        { "amt_delay", "-inf", 0.0f },
        { "amt_delay", "-1e39", 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " from '" + c.text + "'");
        auto* parameter = processor.parameters.getParameter (c.id);
        // getValueForText returns a normalised value, so convertFrom0to1 brings it back to the
        // parameter's units, and the result must be finite before it is compared.
        const float value = parameter->convertFrom0to1 (parameter->getValueForText (c.text));
        EXPECT_TRUE (std::isfinite (value));
        EXPECT_NEAR (value, c.expected, 1e-6f);
    }
}

TEST (Parameters, ValuesBecomePercentText)
{
    HalvexAudioProcessor processor;
    struct Case { const char* id; float value; const char* text; };
    // Intensity text is a bare whole percent, while amount text adds a percent sign; 0.0001 rounds
    // to 0.
    const std::vector<Case> cases {
        { "intensity", 0.5f, "50" },
        { "intensity", 1.0f, "100" },
        { "intensity", 0.0001f, "0" },
        { "intensity", 0.125f, "12" },   // 12.5 rounds half to even
        { "amt_pitch", 1.5f, "150%" },
        { "amt_pitch", 1.0f, "100%" },
        { "amt_pitch", 0.0f, "0%" },
        { "amt_pitch", 0.33f, "33%" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " at " + juce::String (c.value));
        auto* parameter = processor.parameters.getParameter (c.id);
        // The value is normalised first because getText takes a value from 0 to 1.
        EXPECT_EQ (parameter->getText (parameter->convertTo0to1 (c.value), 3), c.text);
    }

    // The static formatter gives the same form as the amount parameters' text.
    EXPECT_EQ (HalvexAudioProcessor::formatPercent (0.333f, 0), "33%");
}

//==============================================================================
TEST (Parameters, BusLayoutsAreMonoOrStereoButNeverStereoToMono)
{
    HalvexAudioProcessor processor;
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto disabled = juce::AudioChannelSet::disabled();
    const auto surround = juce::AudioChannelSet::create5point1();

    // The supported pairs are mono to mono, mono to stereo and stereo to stereo; any layout that
    // is disabled or has more than two channels is rejected.
    struct Case { const char* name; juce::AudioChannelSet in, out; bool supported; };
    const std::vector<Case> cases {
        { "mono to stereo", mono, stereo, true },
        { "mono to mono", mono, mono, true },
        { "stereo to stereo", stereo, stereo, true },
        { "stereo to mono", stereo, mono, false },
        { "disabled input", disabled, stereo, false },
        { "disabled output", stereo, disabled, false },
        { "5.1 input", surround, stereo, false },
        { "5.1 output", stereo, surround, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each layout has exactly one input bus and one output bus.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.supported);
    }
}

TEST (Parameters, CurrentPresetIndexStaysInsideTheFactoryList)
{
    HalvexAudioProcessor processor;
    const int last = (int) processor.factoryPresets.size() - 1;
    // getRawParameterValue returns the atomic the parameter stores its value in, so each store
    // below is what getCurrentPresetIndex reads next.
    auto* raw = processor.parameters.getRawParameterValue ("preset");

    struct Case { float raw; int expected; };
    // The index rounds to the nearest preset (2.4 gives 2, 2.5 gives 3) and clamps to the range 0
    // to last; NaN and both infinities give 0, not the nearer end.
    const std::vector<Case> cases {
        { 0.0f, 0 }, { 2.4f, 2 }, { 2.5f, 3 }, { -0.6f, 0 }, { -7.0f, 0 }, { 1.0e6f, last },
        { (float) last + 0.49f, last }, { std::numeric_limits<float>::quiet_NaN(), 0 },
        { std::numeric_limits<float>::infinity(), 0 }, { -std::numeric_limits<float>::infinity(), 0 },
    };

    // The raw value is written directly: a single-choice parameter can hold values that no
    // host or attachment would set.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.raw);
        raw->store (c.raw);
        EXPECT_EQ (processor.getCurrentPresetIndex(), c.expected);
    }
}

TEST (Parameters, AmountsFollowTheirParameters)
{
    HalvexAudioProcessor processor;
    // amt_pitch is set to the top of its range, 1.5.
    setParameter (processor, "amt_filter", 0.25f);
    setParameter (processor, "amt_pitch", 1.5f);

    // getAmounts is indexed by EffectId; Delay was never set, so it keeps its default of 1.0.
    const auto amounts = processor.getAmounts();
    EXPECT_FLOAT_EQ (amounts[EffectId::Filter], 0.25f);
    EXPECT_FLOAT_EQ (amounts[EffectId::Pitch], 1.5f);
    EXPECT_FLOAT_EQ (amounts[EffectId::Delay], 1.0f);
}
} // namespace
