#pragma once

#include "engine/PresetRecords.h"
#include "engine/RiserEngine.h"
#include "processor/AutoRamp.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

/** The plug-in's audio processor: the object that JUCE's VST3 and standalone wrappers create.

    It publishes the sixteen parameters, owns the factory preset list, the engine and the
    active user preset, and hands preset sounds to the audio thread.

    Threads:
    - processBlock runs on the audio thread and takes no lock and allocates nothing.
    - Preset selection, user preset load and save, host programs and state save and restore
      are meant for the message thread (or a host thread standing in for it). They share
      `activeUserPreset`, the user-preset-active changes and the producer side of the
      hand-over queue under `userPresetLock`, which prepareToPlay takes too.
    - While a user preset's sound waits for room in the hand-over queue, a timer on the message
      thread queues it again once blocks have made room. Destroy the processor on the message
      thread, as hosts do, so that no timer callback runs while it goes.
    - The editor may read `liveIntensity`, `autoRampDriving` and the peaks from any thread.

    The class is split by concern: ProcessorParameters.cpp (construction, layout, simple
    overrides), ProcessorAudio.cpp (prepareToPlay, processBlock), ProcessorPresets.cpp
    (selection, user presets, host programs) and ProcessorState.cpp (plug-in state).
*/
class HalvexAudioProcessor : public juce::AudioProcessor,
                             private juce::Timer
{
public:
    HalvexAudioProcessor();
    ~HalvexAudioProcessor() override;

    //==============================================================================
    // Parameters

    static const juce::Identifier stateType;        // "HalvexState"
    static const juce::Identifier presetNameProperty; // "presetName"
    static const juce::Identifier userPresetProperty; // "userPreset"
    static const juce::StringArray rampLengthChoices; // the choices of "rampBars"
    static const juce::StringArray rampCurveChoices;  // the choices of "rampCurve"

    /** The sixteen parameters, in the order the host sees them; presetNames become the
        choices of "preset". */
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (const juce::StringArray& presetNames);

    /** The id of an effect ("filter" ... "pitch") for 0..8, else the empty text. */
    static const char* getEffectId (int effectIndex);

    /** The display name of an effect ("Filter" ... "Pitch") for 0..8, else the empty text. */
    static const char* getEffectDisplayName (int effectIndex);

    /** Value to text: the percentage as a whole number without a unit (0.5 gives "50"). */
    static juce::String formatPercentNumber (float value, int maximumStringLength);

    /** Value to text: the percentage followed by "%" (1.5 gives "150%"). */
    static juce::String formatPercent (float value, int maximumStringLength);

    /** Text to value: "50 %" or "50%" gives 0.5; trailing "%" and spaces are ignored. The result
        is not limited; the parameters limit it to their ranges. */
    static float parsePercent (const juce::String& text);

    /** The current factory preset index, always inside the factory list. Any thread. */
    int getCurrentPresetIndex() const;

    /** The nine amounts in effect order, read from the parameters. Any thread. */
    EffectAmounts getAmounts() const;

    //==============================================================================
    // juce::AudioProcessor

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    // Audio side, read by the editor

    /** The held output peak of channel 0 (left) or 1 (right), reset to 0 in the same step. */
    float getAndResetPeak (int channel);

    //==============================================================================
    // Presets (message thread)

    /** Sets "preset" to the index, limited to the factory list, as one change gesture. */
    void setPresetParameter (int index);

    /** Makes a factory preset current and drops any active user preset. */
    void selectPreset (int index);

    /** Name and genre of the active user preset, or else of the current factory preset. */
    juce::String getCurrentPresetName() const;
    juce::String getCurrentPresetGenre() const;

    bool isUserPresetActive() const;

    /** Writes the current sound and amounts as a user preset file under the trimmed name
        ("Untitled" when blank). Returns the file, or the empty File when writing failed. */
    juce::File saveUserPreset (const juce::String& typedName);

    /** Makes the preset the active one: sets the amount parameters and queues its sound. */
    void loadUserPreset (const UserPreset& preset);

    /** Sets each amount parameter as a change gesture of its own. */
    void setAmountParameters (const EffectAmounts& amounts);

    /** Queues a copy of the sound for the audio thread; dropped when three are queued. A user
        choice either way: the active user preset's sound then follows once the queue has room. */
    void pushPresetMacros (const PresetSound& sound);

    //==============================================================================
    const std::vector<Preset> factoryPresets;   // never empty; the order of "preset" and the programs
    const juce::File userPresetFolder;
    juce::AudioProcessorValueTreeState parameters;

    std::atomic<float> liveIntensity { 0.0f };     // the intensity the last block asked for
    std::atomic<bool> autoRampDriving { false };   // the auto ramp drove the last block

private:
    static constexpr int numPresetSlots = 4;
    static constexpr int waitingSoundRetryMs = 10;

    /** Makes every user sound queued so far stale, and forgets a sound still waiting for room,
        for a factory choice made now. Called under userPresetLock. */
    void markQueuedSoundsStale();

    /** Runs while the active user preset's sound waits for room in the queue: once a block has
        taken note of every choice and emptied the queue, queues that sound again, or gives up
        when the preset is no longer active. */
    void timerCallback() override;

    std::atomic<float>* intensityParam = nullptr;
    std::atomic<float>* presetParam = nullptr;
    std::atomic<float>* tailsRingParam = nullptr;
    std::atomic<float>* volumeRideParam = nullptr;
    std::atomic<float>* autoRampParam = nullptr;
    std::atomic<float>* rampBarsParam = nullptr;
    std::atomic<float>* rampCurveParam = nullptr;
    std::array<std::atomic<float>*, numEffects> amountParams {};  // in EffectId order

    RiserEngine engine;
    AutoRampState rampState;
    int lastAppliedPresetIndex = -1;

    juce::AbstractFifo presetFifo { numPresetSlots };
    std::array<PresetSound, numPresetSlots> pendingSounds {};

    // The later choice wins: a factory choice makes every user sound queued before it stale, so
    // that a block that sees both does not play the older user sound over the newer factory
    // one. Each sound offered to the queue, queued or dropped, takes its place among all sounds
    // ever offered; queued sounds placed below firstFreshSound are dropped unheard.
    std::array<std::uint64_t, numPresetSlots> pendingSoundNumbers {};
    std::atomic<std::uint64_t> soundsOffered { 0 };    // written under userPresetLock
    std::atomic<std::uint64_t> firstFreshSound { 0 };

    // The sounds offered that the audio side has taken note of (written by processBlock and
    // prepareToPlay). A block that notes a user choice made after the latest factory choice
    // keeps its preset active, even when its sound found the queue full.
    std::atomic<std::uint64_t> soundsNoted { 0 };

    // A save queues no sound: it takes the sound the engine plays, or the one the next block
    // loads for a factory choice made before it. When that is a factory preset's sound, this is
    // its index, so that the block which loads it keeps the saved preset active; -1 otherwise.
    // Set by saveUserPreset, forgotten by a later factory choice, taken by every block.
    std::atomic<int> savedFactoryIndex { -1 };

    // Under userPresetLock: the active user preset's sound found the queue full and is still to
    // be queued; the timer runs while this is set.
    bool activeSoundWaiting = false;

    std::atomic<bool> presetDirty { false };
    std::atomic<bool> userPresetActive { false };

    // Guards activeUserPreset, the non-audio changes of userPresetActive and the writing side
    // of presetFifo. Never taken by processBlock, never held while the host is notified.
    juce::CriticalSection userPresetLock;
    std::optional<UserPreset> activeUserPreset;

    std::array<std::atomic<float>, 2> outputPeaks { { 0.0f, 0.0f } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvexAudioProcessor)
};
