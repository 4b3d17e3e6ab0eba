#include "processor/HalvexAudioProcessor.h"

#include "presets/FactoryPresets.h"
#include "presets/UserPresets.h"
#include "processor/StateXml.h"

#include <cmath>

namespace
{
    /** Puts every stored parameter value inside its parameter's range before the tree is
        restored: a NaN takes the parameter's default, any other value, an infinity included, is
        limited. */
    void limitStoredParameterValues (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters)
    {
        static const juce::Identifier idProperty ("id"), valueProperty ("value");

        for (auto child : tree)
        {
            auto* parameter = parameters.getParameter (child[idProperty].toString());

            if (parameter == nullptr || ! child.hasProperty (valueProperty))
                continue;

            const auto& range = parameter->getNormalisableRange();
            const auto stored = (double) child[valueProperty];
            const auto limited = std::isnan (stored)
                                   ? (double) parameter->convertFrom0to1 (parameter->getDefaultValue())
                                   : juce::jlimit ((double) range.start, (double) range.end, stored);

            if (limited != stored)
                child.setProperty (valueProperty, limited, nullptr);
        }
    }
}

//==============================================================================
void HalvexAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto tree = parameters.copyState();
    tree.setProperty (presetNameProperty, factoryPresets[(size_t) getCurrentPresetIndex()].name, nullptr);

    std::optional<UserPreset> userPreset;

    {
        const juce::ScopedLock lock (userPresetLock);

        if (userPresetActive.load() && activeUserPreset.has_value())
            userPreset = activeUserPreset;
    }

    if (userPreset.has_value())
        tree.setProperty (userPresetProperty, serialiseUserPreset (*userPreset), nullptr);
    else
        tree.removeProperty (userPresetProperty, nullptr);

    if (const auto xml = tree.createXml())
        copyXmlToBinary (*xml, destData);
}

void HalvexAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = readStateBlock (data, sizeInBytes);

    // Compared ignoring case as hasTagName does, without its assertion on a case mismatch.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateType.toString()))
        return;

    // The tag may differ in letter case; the tree keeps the parameter tree's own type.
    juce::ValueTree tree (stateType);
    tree.copyPropertiesAndChildrenFrom (juce::ValueTree::fromXml (*xml), nullptr);

    const auto storedName = tree[presetNameProperty].toString();
    const auto userPresetText = tree[userPresetProperty].toString();

    limitStoredParameterValues (tree, parameters);
    parameters.replaceState (tree);

    if (storedName.isNotEmpty())
    {
        const int index = indexOfPreset (factoryPresets, storedName);

        if (index >= 0 && index != getCurrentPresetIndex())
            setPresetParameter (index);
    }

    UserPreset restored;
    const bool hasUserPreset = userPresetText.isNotEmpty() && parseUserPreset (userPresetText, restored);

    const juce::ScopedLock lock (userPresetLock);

    if (hasUserPreset)
    {
        // The amounts stay as the parameters were stored; only the sound comes back.
        activeUserPreset = restored;
        pushPresetMacros (restored.sound);
        userPresetActive.exchange (true);
    }
    else
    {
        activeUserPreset.reset();
        userPresetActive.exchange (false);
        markQueuedSoundsStale();
        presetDirty.exchange (true);
    }
}
