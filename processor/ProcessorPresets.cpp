#include "processor/HalvexAudioProcessor.h"

#include "presets/UserPresets.h"

namespace
{
    /** Sets a parameter to the legal value nearest to `value` (in its own range), as one
        complete change gesture. */
    void setAsGesture (juce::RangedAudioParameter& parameter, float value)
    {
        const auto& range = parameter.getNormalisableRange();
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
        parameter.endChangeGesture();
    }
}

//==============================================================================
void HalvexAudioProcessor::setPresetParameter (int index)
{
    if (auto* parameter = parameters.getParameter ("preset"))
        setAsGesture (*parameter, (float) juce::jlimit (0, (int) factoryPresets.size() - 1, index));
}

void HalvexAudioProcessor::selectPreset (int index)
{
    {
        const juce::ScopedLock lock (userPresetLock);
        activeUserPreset.reset();
        userPresetActive.exchange (false);
        markQueuedSoundsStale();
    }

    setPresetParameter (index);
    presetDirty.exchange (true);
}

juce::String HalvexAudioProcessor::getCurrentPresetName() const
{
    {
        const juce::ScopedLock lock (userPresetLock);

        if (userPresetActive.load() && activeUserPreset.has_value())
            return activeUserPreset->name;
    }

    return factoryPresets[(size_t) getCurrentPresetIndex()].name;
}

juce::String HalvexAudioProcessor::getCurrentPresetGenre() const
{
    {
        const juce::ScopedLock lock (userPresetLock);

        if (userPresetActive.load() && activeUserPreset.has_value())
            return activeUserPreset->genre;
    }

    return factoryPresets[(size_t) getCurrentPresetIndex()].genre;
}

bool HalvexAudioProcessor::isUserPresetActive() const
{
    const juce::ScopedLock lock (userPresetLock);
    return userPresetActive.load() && activeUserPreset.has_value();
}

juce::File HalvexAudioProcessor::saveUserPreset (const juce::String& typedName)
{
    UserPreset preset;
    const auto trimmedName = typedName.trim();
    preset.name = trimmedName.isEmpty() ? juce::String ("Untitled") : trimmedName;
    preset.amounts = getAmounts();
    int factoryIndex = -1;

    {
        const juce::ScopedLock lock (userPresetLock);

        if (userPresetActive.load() && activeUserPreset.has_value())
        {
            preset.genre = activeUserPreset->genre;
            preset.sound = activeUserPreset->sound;
        }
        else
        {
            factoryIndex = getCurrentPresetIndex();
            const auto& factory = factoryPresets[(size_t) factoryIndex];
            preset.genre = factory.genre;
            preset.sound = factory.sound;
        }
    }

    const auto file = saveUserPresetFile (userPresetFolder, preset);

    if (file != juce::File())
    {
        const juce::ScopedLock lock (userPresetLock);

        // Stored before the flag is set: a block that clears the flag after this save has made
        // it true reads the index after clearing, and sets the flag again.
        if (factoryIndex >= 0)
            savedFactoryIndex.store (factoryIndex);

        activeUserPreset = preset;
        userPresetActive.exchange (true);
    }

    return file;
}

void HalvexAudioProcessor::loadUserPreset (const UserPreset& preset)
{
    // The host hears of the amounts before the preset becomes active, so the lock is never
    // held while a host callback runs.
    setAmountParameters (preset.amounts);

    const juce::ScopedLock lock (userPresetLock);
    activeUserPreset = preset;
    pushPresetMacros (preset.sound);
    userPresetActive.exchange (true);
}

void HalvexAudioProcessor::setAmountParameters (const EffectAmounts& amounts)
{
    for (int i = 0; i < (int) numEffects; ++i)
        if (auto* parameter = parameters.getParameter ("amt_" + juce::String (getEffectId (i))))
            setAsGesture (*parameter, amounts.values[(size_t) i]);
}

void HalvexAudioProcessor::pushPresetMacros (const PresetSound& sound)
{
    const juce::ScopedLock lock (userPresetLock);

    // Counted before the sound becomes readable, so that a block that reads it has also noted it.
    const auto number = soundsOffered.load();
    soundsOffered.store (number + 1);

    activeSoundWaiting = presetFifo.getFreeSpace() < 1;

    if (activeSoundWaiting)
    {
        startTimer (waitingSoundRetryMs);
        return;
    }

    int start1, size1, start2, size2;
    presetFifo.prepareToWrite (1, start1, size1, start2, size2);
    const auto slot = (size_t) (size1 > 0 ? start1 : start2);
    pendingSounds[slot] = sound;
    pendingSoundNumbers[slot] = number;
    presetFifo.finishedWrite (size1 + size2);
}

void HalvexAudioProcessor::markQueuedSoundsStale()
{
    firstFreshSound.store (soundsOffered.load());
    activeSoundWaiting = false;
    savedFactoryIndex.store (-1);
}

void HalvexAudioProcessor::timerCallback()
{
    const juce::ScopedLock lock (userPresetLock);

    if (activeSoundWaiting)
    {
        // Until a block has noted the choice whose sound was dropped, userPresetActive does not
        // yet tell whether its preset is still the active one. A block that has noted every
        // choice has also emptied the queue of their sounds.
        if (soundsNoted.load() != soundsOffered.load())
            return;

        activeSoundWaiting = false;

        if (isUserPresetActive())
            pushPresetMacros (activeUserPreset->sound);   // should the queue be full, it waits again
    }

    if (! activeSoundWaiting)
        stopTimer();
}

//==============================================================================
int HalvexAudioProcessor::getNumPrograms()
{
    return (int) factoryPresets.size();
}

int HalvexAudioProcessor::getCurrentProgram()
{
    return getCurrentPresetIndex();
}

void HalvexAudioProcessor::setCurrentProgram (int index)
{
    selectPreset (index);
}

const juce::String HalvexAudioProcessor::getProgramName (int index)
{
    return factoryPresets[(size_t) juce::jlimit (0, (int) factoryPresets.size() - 1, index)].name;
}

void HalvexAudioProcessor::changeProgramName (int, const juce::String&) {}
