/*
 * Defines the processor's parameters and static identifiers, constructs the processor, and holds
 * the small helpers the audio and preset code share. The constructor builds the parameter tree
 * from a layout whose preset choice lists the factory preset names. It then caches each
 * parameter's raw atomic value so the audio thread can read it without lookups. Percent text is
 * formatted and parsed in both directions for the host. The current preset index is recovered from
 * the choice value, the effect amounts are gathered into one array, and only mono or stereo bus
 * layouts are accepted.
 */
#include "processor/HalvexAudioProcessor.h"

#include "editor/HalvexAudioProcessorEditor.h"
#include "presets/FactoryPresets.h"
#include "presets/UserPresets.h"

#include <cmath>

const juce::Identifier HalvexAudioProcessor::stateType { "HalvexState" };
const juce::Identifier HalvexAudioProcessor::presetNameProperty { "presetName" };
const juce::Identifier HalvexAudioProcessor::userPresetProperty { "userPreset" };
// Choice index i becomes 4 << i bars in processBlock, so the default index 1 gives an 8-bar ramp.
const juce::StringArray HalvexAudioProcessor::rampLengthChoices { "4 bars", "8 bars", "16 bars", "32 bars" };
const juce::StringArray HalvexAudioProcessor::rampCurveChoices { "Linear", "Late surge" };

namespace
{
    // Indexed by the same effect index as getEffectId; each name becomes "<name> Amount" in the
    // parameter list.
    constexpr std::array<const char*, numEffects> effectNames { "Filter", "EQ", "Delay", "Reverb", "Width", "Noise", "Stutter", "Drive", "Pitch" };

    juce::ParameterID makeId (const juce::String& id)
    {
        // Every parameter gets version hint 1.
        return { id, 1 };
    }

    // An infinity ("inf", or a number beyond the float range such as "1e39") is limited like any
    // other number; only a NaN ("nan"), which a limit would pass through, needs the guard.
    std::function<float (const juce::String&)> parsePercentWithin (float lowest, float highest)
    {
        // Bounds are captured by value, so each parameter gets its own clamp: "150%" parses to
        // 1.5, which becomes 1.0 for intensity and stays 1.5 for an amount.
        return [lowest, highest] (const juce::String& text)
        {
            const auto value = HalvexAudioProcessor::parsePercent (text);
            return std::isnan (value) ? lowest : juce::jlimit (lowest, highest, value);
        };
    }

    // Keeps a switch out of host automation while it stays a normal parameter in saved state.
    juce::AudioParameterBoolAttributes notAutomatableSwitch()
    {
        return juce::AudioParameterBoolAttributes().withAutomatable (false);
    }
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new HalvexAudioProcessor();
}

HalvexAudioProcessor::HalvexAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      factoryPresets (loadFactoryPresets()),
      userPresetFolder (getUserPresetFolder()),
      parameters (*this, nullptr, stateType, createParameterLayout (getPresetNames (factoryPresets)))
{
    // Each ID must match one in createParameterLayout; getRawParameterValue gives nullptr for an
    // unknown ID.
    intensityParam = parameters.getRawParameterValue ("intensity");
    presetParam = parameters.getRawParameterValue ("preset");
    tailsRingParam = parameters.getRawParameterValue ("tailsRing");
    volumeRideParam = parameters.getRawParameterValue ("volumeRide");
    autoRampParam = parameters.getRawParameterValue ("autoRamp");
    rampBarsParam = parameters.getRawParameterValue ("rampBars");
    rampCurveParam = parameters.getRawParameterValue ("rampCurve");

    // Builds the same "amt_" IDs as createParameterLayout and setAmountParameters, so all three
    // must stay in step.
    for (int i = 0; i < (int) numEffects; ++i)
        amountParams[(size_t) i] = parameters.getRawParameterValue ("amt_" + juce::String (getEffectId (i)));

    // Runs for every instance, also the throw-away ones hosts make to query the plug-in;
    // it copies only files that are not there yet.
    migrateLegacyPresets (userPresetFolder, getLegacyPresetFolder());
}

HalvexAudioProcessor::~HalvexAudioProcessor()
{
    // The timer retries queuing a waiting preset sound; stopping it here keeps timerCallback from
    // running during destruction.
    stopTimer();
}

//==============================================================================
juce::AudioProcessorValueTreeState::ParameterLayout HalvexAudioProcessor::createParameterLayout (const juce::StringArray& presetNames)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // Intensity shows as a bare number beside its "%" label, so 0.256 displays as "26" and the
    // host's text entry maps back through parsePercentWithin.
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        makeId ("intensity"), "Intensity", juce::NormalisableRange<float> (0.0f, 1.0f, 0.0001f, 1.0f), 0.0f,
        juce::AudioParameterFloatAttributes().withLabel ("%")
                                             .withStringFromValueFunction (formatPercentNumber)
                                             .withValueFromStringFunction (parsePercentWithin (0.0f, 1.0f))));

    // Choice values are indices into the factory preset names, starting at the first preset.
    layout.add (std::make_unique<juce::AudioParameterChoice> (makeId ("preset"), "Preset", presetNames, 0));
    layout.add (std::make_unique<juce::AudioParameterBool> (makeId ("tailsRing"), "Let Tails Ring", false));
    layout.add (std::make_unique<juce::AudioParameterBool> (makeId ("autoRamp"), "Auto Ramp", false));
    // Volume Ride starts on and is hidden from automation.
    layout.add (std::make_unique<juce::AudioParameterBool> (makeId ("volumeRide"), "Volume Ride", true, notAutomatableSwitch()));

    layout.add (std::make_unique<juce::AudioParameterChoice> (
        makeId ("rampBars"), "Ramp Length", rampLengthChoices, 1,
        juce::AudioParameterChoiceAttributes().withAutomatable (false)));

    layout.add (std::make_unique<juce::AudioParameterChoice> (
        makeId ("rampCurve"), "Ramp Curve", rampCurveChoices, 0,
        juce::AudioParameterChoiceAttributes().withAutomatable (false)));

    for (int i = 0; i < (int) numEffects; ++i)
    {
        // Amounts run from 0 to 1.5 in steps of 0.01, shown with a percent sign, so the default
        // 1.0 reads "100%" and 1.25 reads "125%".
        layout.add (std::make_unique<juce::AudioParameterFloat> (
            makeId ("amt_" + juce::String (getEffectId (i))),
            juce::String (getEffectDisplayName (i)) + " Amount",
            juce::NormalisableRange<float> (0.0f, 1.5f, 0.01f, 1.0f), 1.0f,
            juce::AudioParameterFloatAttributes().withAutomatable (false)
                                                 .withStringFromValueFunction (formatPercent)
                                                 .withValueFromStringFunction (parsePercentWithin (0.0f, 1.5f))));
    }

    return layout;
}

const char* HalvexAudioProcessor::getEffectId (int effectIndex)
{
    // An out-of-range index yields an empty string rather than reading past the table.
    return juce::isPositiveAndBelow (effectIndex, (int) numEffects) ? effectIds[(size_t) effectIndex] : "";
}

const char* HalvexAudioProcessor::getEffectDisplayName (int effectIndex)
{
    return juce::isPositiveAndBelow (effectIndex, (int) numEffects) ? effectNames[(size_t) effectIndex] : "";
}

juce::String HalvexAudioProcessor::formatPercentNumber (float value, int)
{
    // Rounds to the nearest whole percent: 0.127 becomes 12.7 and then "13".
    return juce::String (juce::roundToInt (value * 100.0f));
}

juce::String HalvexAudioProcessor::formatPercent (float value, int maximumStringLength)
{
    return formatPercentNumber (value, maximumStringLength) + "%";
}

float HalvexAudioProcessor::parsePercent (const juce::String& text)
{
    auto number = text;

    // Strips any mix of trailing percent signs and spaces, so "50 %" becomes "50" and then 0.5;
    // text with no leading number reads as 0.
    while (number.endsWithChar ('%') || number.endsWithChar (' '))
        number = number.dropLastCharacters (1);

    return (float) number.getDoubleValue() / 100.0f;
}

//==============================================================================
int HalvexAudioProcessor::getCurrentPresetIndex() const
{
    // With a single preset, last is 0 and every finite value rounds to index 0.
    const auto last = (float) factoryPresets.size() - 1.0f;
    const auto raw = presetParam->load (std::memory_order_relaxed);

    // The choice parameter can hold NaN when the list has a single entry.
    if (! std::isfinite (raw))
        return 0;

    // The value is limited before rounding, so 2.6 gives 3 and -1 gives 0.
    return (int) std::lround (juce::jlimit (0.0f, last, raw));
}

EffectAmounts HalvexAudioProcessor::getAmounts() const
{
    // Any slot whose handle is null keeps the value EffectAmounts starts with.
    EffectAmounts amounts;

    for (int i = 0; i < (int) numEffects; ++i)
        if (auto* handle = amountParams[(size_t) i])
            amounts.values[(size_t) i] = handle->load (std::memory_order_relaxed);

    return amounts;
}

//==============================================================================
const juce::String HalvexAudioProcessor::getName() const   { return "Quorvel"; }
void HalvexAudioProcessor::releaseResources()                {}
// Ten seconds is reported to the host as the tail after input stops.
double HalvexAudioProcessor::getTailLengthSeconds() const    { return 10.0; }
bool HalvexAudioProcessor::acceptsMidi() const               { return false; }
bool HalvexAudioProcessor::producesMidi() const              { return false; }
bool HalvexAudioProcessor::hasEditor() const                 { return true; }

juce::AudioProcessorEditor* HalvexAudioProcessor::createEditor()
{
    return new HalvexAudioProcessorEditor (*this);
}

bool HalvexAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto isMonoOrStereo = [] (const juce::AudioChannelSet& set)
    {
        return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
    };

    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();

    if (! isMonoOrStereo (output) || ! isMonoOrStereo (input))
        return false;

    // This allows mono to mono, mono to stereo and stereo to stereo, and rejects stereo to mono;
    // processBlock copies a mono input onto the second output channel.
    return input == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}
