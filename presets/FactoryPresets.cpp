/*
 * Reads preset lists from JSON text and answers lookups over them. parsePresetList parses with
 * parseJsonWithLimits, takes the "presets" array of an object root and turns each object element
 * into a Preset with presetFromVar. presetListOrBuiltIn turns any failure into a one-preset list,
 * and loadFactoryPresets feeds it the document compiled into the program. The remaining functions
 * only read a given list or return the fixed genre names.
 */
#include "presets/FactoryPresets.h"

#include "presets/JsonLimits.h"
#include "presets/PresetJson.h"

#include <QuorvelPresetData.h>

bool parsePresetList (const juce::String& text, std::vector<Preset>& presets, juce::String& error)
{
    // Cleared first, so every false return leaves presets empty.
    presets.clear();

    juce::var root;
    const auto parsed = parseJsonWithLimits (text, root);

    if (parsed.failed())
    {
        error = parsed.getErrorMessage();
        return false;
    }

    // An array root has no members, so it has no "presets" either.
    const auto* list = root.getDynamicObject() != nullptr
                           ? root.getDynamicObject()->getProperties().getVarPointer ("presets")
                           : nullptr;

    if (list == nullptr || ! list->isArray())
    {
        error = "missing 'presets' array";
        return false;
    }

    // Non-object elements are skipped without an error, so an array holding only those ends in "no
    // presets found".
    for (const auto& element : *list->getArray())
        if (element.isObject())
            presets.push_back (presetFromVar (element));

    if (presets.empty())
    {
        error = "no presets found";
        return false;
    }

    return true;
}

std::vector<Preset> loadFactoryPresets()
{
    return presetListOrBuiltIn (juce::String::fromUTF8 (QuorvelPresetData::presets_json,
                                                        QuorvelPresetData::presets_jsonSize));
}

std::vector<Preset> presetListOrBuiltIn (const juce::String& text)
{
    std::vector<Preset> presets;
    juce::String error;

    if (! parsePresetList (text, presets, error))
    {
        // Keeps the result at exactly one preset whatever parsePresetList left in the list.
        presets.clear();
        presets.push_back ({ "Classic Lift", "Classic", makeDefaultSound() });
    }

    return presets;
}

const juce::StringArray& getGenreNames()
{
    // A function-local static is initialised once, on the first call; C++ makes concurrent first
    // calls wait for that single initialisation.
    static const juce::StringArray names { "Classic", "House", "Techno", "Trance",
                                           "Dubstep", "Drum & Bass", "Future Bass" };
    return names;
}

juce::Array<int> presetsOfGenre (const std::vector<Preset>& presets, const juce::String& genre)
{
    juce::Array<int> indices;

    for (size_t i = 0; i < presets.size(); ++i)
        if (presets[i].genre.equalsIgnoreCase (genre))
            indices.add (static_cast<int> (i));

    return indices;
}

int indexOfPreset (const std::vector<Preset>& presets, const juce::String& name)
{
    // When names repeat, ignoring case, the earliest one wins.
    for (size_t i = 0; i < presets.size(); ++i)
        if (presets[i].name.equalsIgnoreCase (name))
            return static_cast<int> (i);

    return -1;
}

juce::StringArray getPresetNames (const std::vector<Preset>& presets)
{
    juce::StringArray names;

    for (const auto& preset : presets)
        names.add (preset.name);

    return names;
}
