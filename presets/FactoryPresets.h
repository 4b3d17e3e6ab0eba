#pragma once

#include "engine/PresetRecords.h"

#include <juce_core/juce_core.h>

#include <vector>

/** The factory presets document embedded in the program (resource "presets_json"), the list of
    seven genres and the lookups over a preset list.

    The list is built once by the processor's constructor and only read afterwards, so these
    functions keep no state and take no lock.
*/

/** Fills presets from a document text: the objects of its "presets" array, in order, read with
    presetFromVar. Elements that are numbers, texts, booleans or nulls are skipped.
    On false, presets is empty and error holds the reason: the JSON reader's description,
    "missing 'presets' array" or "no presets found". On true, error is left as it was.
    Text over the JSON limits (see JsonLimits.h) counts as not JSON. */
bool parsePresetList (const juce::String& text, std::vector<Preset>& presets, juce::String& error);

/** The factory presets of the embedded document; never empty. If the document cannot be read,
    the list is the one built-in preset {"Classic Lift", "Classic", makeDefaultSound()}. */
std::vector<Preset> loadFactoryPresets();

/** The presets of a document text, or the one built-in preset when parsePresetList fails for any
    reason (the error is dropped). loadFactoryPresets is this applied to the embedded document. */
std::vector<Preset> presetListOrBuiltIn (const juce::String& text);

/** "Classic", "House", "Techno", "Trance", "Dubstep", "Drum & Bass", "Future Bass": the same
    object on every call, from any thread. */
const juce::StringArray& getGenreNames();

/** Indices, ascending, of the presets whose genre equals genre ignoring case (no trimming). */
juce::Array<int> presetsOfGenre (const std::vector<Preset>& presets, const juce::String& genre);

/** Index of the first preset whose name equals name ignoring case (no trimming), or -1. */
int indexOfPreset (const std::vector<Preset>& presets, const juce::String& name);

/** Every preset name in list order, duplicates kept. */
juce::StringArray getPresetNames (const std::vector<Preset>& presets);
