#pragma once

#include "engine/MacroCurve.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <cstdint>

/** The fifteen macro targets of a preset sound, in their fixed order. The enumerator names are also
    the JSON keys of the macros. */
enum class MacroSlot : std::int32_t
{
    hpCutoff = 0,     // high-pass cut-off, Hz
    hpResonance,      // high-pass resonance, as Q
    lowShelfGain,     // low shelf at 250 Hz, dB
    highShelfGain,    // high shelf at 6000 Hz, dB
    delayMix,         // send into the tempo delay, 0..1
    delayFeedback,    // tempo delay feedback, 0..0.9
    reverbMix,        // send into the reverb, 0..1
    reverbSize,       // reverb room size, 0..1
    stereoWidth,      // side-signal width factor, 1 = unchanged
    outputGain,       // output gain in dB while "volumeRide" is on
    noiseLevel,       // level of the band-passed noise layer
    stutterDepth,     // stutter gate depth, 0..1
    stutterRate,      // stutter note index: 0 = 1 beat, 1 = 1/2, 2 = 1/4, 3 = 1/8
    driveAmount,      // tanh drive, 0..1.5
    pitchSemis        // pitch shift, semitones
};

constexpr std::size_t numMacroSlots = 15;

/** The JSON keys of the macros, indexed by MacroSlot. */
constexpr std::array<const char*, numMacroSlots> macroSlotIds {
    "hpCutoff", "hpResonance", "lowShelfGain", "highShelfGain", "delayMix",
    "delayFeedback", "reverbMix", "reverbSize", "stereoWidth", "outputGain",
    "noiseLevel", "stutterDepth", "stutterRate", "driveAmount", "pitchSemis"
};

constexpr std::size_t slotIndex (MacroSlot slot) noexcept { return static_cast<std::size_t> (slot); }

/** The delay's note length. Values outside 0..6 act as DottedEighth wherever a length is computed. */
enum class DelayDivision : std::int32_t
{
    Sixteenth = 0,     // "1/16", 0.25 beat
    EighthTriplet,     // "1/8T", 1/3 beat
    Eighth,            // "1/8", 0.5 beat
    DottedEighth,      // "1/8D", 0.75 beat
    Quarter,           // "1/4", 1 beat
    DottedQuarter,     // "1/4D", 1.5 beats
    Half               // "1/2", 2 beats
};

/** The part of a preset that the engine plays and crossfades; copied by value.

    The default is a silent sound (every macro stays at 0); makeDefaultSound() is the playable one.
*/
struct PresetSound
{
    std::array<MacroCurve, numMacroSlots> macros {};
    /** true: two high-pass stages (24 dB per octave); false: one (12 dB per octave). */
    bool hpSlope = true;
    DelayDivision delayDivision = DelayDivision::DottedEighth;
    /** How much the delay crosses between the channels, 0..1. */
    float pingPong = 0.3f;
    /** Damping of the reverb, 0..1. */
    float reverbDamping = 0.4f;

    MacroCurve& operator[] (MacroSlot slot) noexcept { return macros[slotIndex (slot)]; }
    const MacroCurve& operator[] (MacroSlot slot) const noexcept { return macros[slotIndex (slot)]; }
};

/** The built-in default sound, also the curves of the factory preset "Classic Lift". */
PresetSound makeDefaultSound();

/** The nine effects whose movement an amount scales, in their fixed order. */
enum class EffectId : std::int32_t
{
    Filter = 0,
    Eq,
    Delay,
    Reverb,
    Width,
    Noise,
    Stutter,
    Drive,
    Pitch
};

constexpr std::size_t numEffects = 9;

/** The effect ids: the amount parameters are "amt_" + id, the JSON "amounts" keys are the ids. */
constexpr std::array<const char*, numEffects> effectIds {
    "filter", "eq", "delay", "reverb", "width", "noise", "stutter", "drive", "pitch"
};

constexpr std::size_t effectIndex (EffectId id) noexcept { return static_cast<std::size_t> (id); }

/** Nine amounts indexed by EffectId: 1 is the preset's own movement, 0 freezes an effect at its
    intensity-0 value, 1.5 is the most. The record itself enforces no range. */
struct EffectAmounts
{
    std::array<float, numEffects> values { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };

    float& operator[] (EffectId id) noexcept { return values[effectIndex (id)]; }
    float operator[] (EffectId id) const noexcept { return values[effectIndex (id)]; }
};

/** A factory preset. Moving one moves both strings (the source keeps empty ones). */
struct Preset
{
    juce::String name;
    juce::String genre;
    PresetSound sound;
};

/** A user preset: a sound with its name, genre and amounts. */
struct UserPreset
{
    juce::String name;
    juce::String genre { "Classic" };
    PresetSound sound;
    EffectAmounts amounts;
};
