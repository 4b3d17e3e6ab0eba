#include "processor/HalvexAudioProcessor.h"

#include <cmath>

namespace
{
    bool isOn (const std::atomic<float>* handle) noexcept
    {
        return handle->load (std::memory_order_relaxed) > 0.5f;
    }

    /** What the host's play head tells one block. */
    struct HostPosition
    {
        bool hasPosition = false;
        bool playing = false;
        bool hasTempo = false;   // the host gave a tempo; the engine keeps its own otherwise
        double bpm = 120.0;      // the host's own value, not limited; 120 for the ramp without one
        double ppq = 0.0;        // as the host gives it, possibly not finite
        double beatsPerBar = 4.0;

        /** The position for the auto ramp: a NaN would poison its start bar for the rest of
            the run. The engine is given ppq itself and ignores a position that is not finite. */
        double rampPpq() const noexcept { return std::isfinite (ppq) ? ppq : 0.0; }
    };

    HostPosition readHostPosition (juce::AudioPlayHead* playHead)
    {
        HostPosition host;

        if (playHead == nullptr)
            return host;

        const auto position = playHead->getPosition();

        if (! position.hasValue())
            return host;

        host.hasPosition = true;
        host.playing = position->getIsPlaying();

        if (const auto bpm = position->getBpm())
        {
            host.hasTempo = true;
            host.bpm = *bpm;
        }

        if (const auto ppq = position->getPpqPosition())
            host.ppq = *ppq;
        else if (const auto seconds = position->getTimeInSeconds())
            host.ppq = *seconds * host.bpm / 60.0;

        if (const auto signature = position->getTimeSignature())
            if (signature->numerator > 0 && signature->denominator > 0)
                host.beatsPerBar = signature->numerator * 4.0 / signature->denominator;

        return host;
    }
}

//==============================================================================
void HalvexAudioProcessor::prepareToPlay (double sampleRate, int)
{
    lastAppliedPresetIndex = getCurrentPresetIndex();

    {
        const juce::ScopedLock lock (userPresetLock);

        // Emptied from the reading side: the writer's position belongs to the producer alone.
        // The sound loaded below is that of the latest choice, so every choice so far is noted
        // and no sound waits for room any more.
        presetFifo.finishedRead (presetFifo.getNumReady());
        soundsNoted.store (soundsOffered.load());
        activeSoundWaiting = false;
        presetDirty.store (false);

        if (userPresetActive.load() && activeUserPreset.has_value())
            engine.loadPresetSound (activeUserPreset->sound);
        else
            engine.loadPresetSound (factoryPresets[(size_t) lastAppliedPresetIndex].sound);
    }

    engine.setIntensity (isOn (autoRampParam) ? 0.0f : intensityParam->load (std::memory_order_relaxed));
    engine.tailsRing = isOn (tailsRingParam);
    engine.volumeRide = isOn (volumeRideParam);

    const auto amounts = getAmounts();
    engine.setAmounts (amounts.values.data());
    engine.setTransportRunning (wrapperType == wrapperType_Standalone);
    engine.prepare (sampleRate, juce::jmax (1, getTotalNumOutputChannels()));

    rampState.clear();
    outputPeaks[0].store (0.0f);
    outputPeaks[1].store (0.0f);
}

void HalvexAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    const int numInputs = getTotalNumInputChannels();
    const int numOutputs = getTotalNumOutputChannels();

    if (numInputs == 1 && numOutputs > 1 && buffer.getNumChannels() > 1)
        buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);
    else
        for (int channel = numInputs; channel < juce::jmin (numOutputs, buffer.getNumChannels()); ++channel)
            buffer.clear (channel, 0, numSamples);

    // The dirty flag is taken in every block: left set, it would reload the factory sound on a
    // later block and drop a user preset that arrived in between.
    const int presetIndex = getCurrentPresetIndex();
    const bool presetMarkedDirty = presetDirty.exchange (false);

    const bool factorySoundLoaded = presetIndex != lastAppliedPresetIndex || presetMarkedDirty;

    if (factorySoundLoaded)
    {
        engine.loadPresetSound (factoryPresets[(size_t) presetIndex].sound);
        lastAppliedPresetIndex = presetIndex;
        userPresetActive.exchange (false);
    }

    // A user preset saved from this factory sound since the last block came after the choice
    // loaded above, and the engine now plays its sound: it stays active. Taken in every block,
    // and after the flag is cleared, so that a save made meanwhile is either seen here or sets
    // the flag later.
    const int savedIndex = savedFactoryIndex.exchange (-1);

    if (factorySoundLoaded && savedIndex == presetIndex)
        userPresetActive.exchange (true);

    if (const int ready = presetFifo.getNumReady(); ready > 0)
    {
        int start1, size1, start2, size2;
        presetFifo.prepareToRead (ready, start1, size1, start2, size2);
        const auto newest = (size_t) (size2 > 0 ? start2 + size2 - 1 : start1 + size1 - 1);

        // A sound queued before the latest factory choice lost to it, even when both arrive in
        // this block: the factory sound loaded above stays.
        if (pendingSoundNumbers[newest] >= firstFreshSound.load())
        {
            engine.loadPresetSound (pendingSounds[newest]);
            userPresetActive.exchange (true);
        }

        presetFifo.finishedRead (size1 + size2);
    }

    // Every sound offered since the last block was a user choice, queued or dropped. When the
    // latest came after the latest factory choice, its preset stays the active one even though
    // its sound found the queue full: the name and the saved state keep it, and the timer queues
    // its sound once this block has made room.
    if (const auto offered = soundsOffered.load(); offered != soundsNoted.load())
    {
        if (offered > firstFreshSound.load())
            userPresetActive.exchange (true);

        soundsNoted.store (offered);
    }

    engine.tailsRing = isOn (tailsRingParam);
    engine.volumeRide = isOn (volumeRideParam);

    const auto amounts = getAmounts();
    engine.setAmounts (amounts.values.data());

    AutoRampConfig rampConfig;
    rampConfig.bars = 4 << (int) juce::jlimit (0L, 3L, std::lround (rampBarsParam->load (std::memory_order_relaxed)));
    rampConfig.lateSurge = isOn (rampCurveParam) ? 1 : 0;

    const auto host = readHostPosition (getPlayHead());
    rampConfig.beatsPerBar = host.beatsPerBar;

    // Only a tempo the host gave: a block without one must not move the delay and the stutter
    // grid to the 120 BPM that stands in for the ramp.
    if (host.hasTempo && std::isfinite (host.bpm) && host.bpm > 0.0)
        engine.setTempo (host.bpm);

    if (host.playing)
        engine.setSongPosition (host.ppq, true);

    engine.setTransportRunning (host.playing || ! host.hasPosition);

    const int numChannels = juce::jmin (buffer.getNumChannels(), numOutputs);
    float* channels[2] { nullptr, nullptr };

    for (int channel = 0; channel < juce::jmin (numChannels, 2); ++channel)
        channels[channel] = buffer.getWritePointer (channel);

    if (isOn (autoRampParam))
    {
        const double rampPpq = host.rampPpq();
        const float value = computeAutoRamp (rampState, host.playing, rampPpq, rampConfig);
        engine.setIntensity (value);
        liveIntensity.store (value, std::memory_order_relaxed);
        autoRampDriving.store (host.playing, std::memory_order_relaxed);

        const int split = computeRampSplit (rampState, host.playing, rampPpq, rampConfig,
                                            host.bpm, getSampleRate(), numSamples);
        engine.process (channels, numChannels, split);

        if (split < numSamples)
        {
            // From the bar line on the ramp is over; the engine glides to 0 from there.
            engine.setIntensity (0.0f);
            float* rest[2] { channels[0] != nullptr ? channels[0] + split : nullptr,
                             channels[1] != nullptr ? channels[1] + split : nullptr };
            engine.process (rest, numChannels, numSamples - split);
        }
    }
    else
    {
        rampState.clear();
        const float intensity = intensityParam->load (std::memory_order_relaxed);
        engine.setIntensity (intensity);
        liveIntensity.store (intensity, std::memory_order_relaxed);
        autoRampDriving.store (false, std::memory_order_relaxed);
        engine.process (channels, numChannels, numSamples);
    }

    for (size_t i = 0; i < outputPeaks.size(); ++i)
    {
        const int channel = juce::jmin ((int) i, numChannels - 1);

        if (channel < 0)
            break;

        const float magnitude = buffer.getMagnitude (channel, 0, numSamples);

        if (magnitude > outputPeaks[i].load())
            outputPeaks[i].store (magnitude);
    }
}

float HalvexAudioProcessor::getAndResetPeak (int channel)
{
    return outputPeaks[(size_t) juce::jlimit (0, 1, channel)].exchange (0.0f);
}
