#pragma once

#include "engine/PresetRecords.h"

#include <juce_core/juce_core.h>

/** One preset as a JSON object: "name", "genre", "hpSlope", "delayDivision", "pingPong",
    "reverbDamping" and "macros" (one object per MacroSlot id with "min", "max", "shape", "onset",
    "end" and "curve").

    The reader never fails: a missing key takes its default, a value of the wrong kind goes
    through juce::var's conversions, out-of-range values are limited, and a number that is not
    finite (a text "nan", a number beyond the float range) counts as a missing key. Neither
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

/** Reads a preset object. A value that is not a JSON object (an array included) reads as
    {"Untitled", "Classic", makeDefaultSound()}. */
Preset presetFromVar (const juce::var& object);
