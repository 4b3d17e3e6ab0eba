#pragma once

#include "engine/PresetRecords.h"

#include <juce_core/juce_core.h>

#include <optional>

/** One preset as a JSON object: "name", "genre", "hpSlope", "delayDivision", "pingPong",
    "reverbDamping" and "macros" (one object per MacroSlot id with "min", "max", "shape", "onset",
    "end" and "curve").

    The reader never fails: a missing key takes its default, a value of the wrong kind goes
    through juce::var's conversions and out-of-range values are limited. A number beyond the float
    range becomes an infinity and is limited like any other where the key has a limit; a NaN (a
    text "nan"), and an infinity in "min", "max" or "curve", count as a missing key. Neither
    converter keeps state; any thread may call them.
*/

/** The division word ("1/16", "1/8T", "1/8", "1/8D", "1/4", "1/4D", "1/2"); "1/8D" for a value
    outside 0..6. */
juce::String delayDivisionToString (int division);

/** The DelayDivision value of a word, read trimmed and in any letter case; DottedEighth for any
    text that names no division. */
int delayDivisionFromString (const juce::String& text);

/** The shape word ("linear", "exp", "scurve", "log"); "linear" for a value outside 0..3. */
juce::String macroShapeToString (int shape);

/** The MacroShape value of a word, read trimmed and in any letter case, with the synonyms
    "exponential", "s-curve", "s" and "logarithmic"; Linear for any other text. */
int macroShapeFromString (const juce::String& text);

/** A new JSON object holding every key of the preset, all fifteen macros with all six keys.
    Numbers are written as held (not limited). */
juce::var presetToVar (const juce::String& name, const juce::String& genre, const PresetSound& sound);

/** The member key of object narrowed to float; empty when object has no such member (or is not
    a JSON object) and when the number is NaN, which no limit can catch. A number beyond the
    float range comes back as an infinity, for the caller's limit to clamp. Shared by the preset
    readers. */
std::optional<float> readFloatMember (const juce::var& object, const char* key);

/** Reads a preset object. A value that is not a JSON object (an array included) reads as
    {"Untitled", "Classic", makeDefaultSound()}. */
Preset presetFromVar (const juce::var& object);
