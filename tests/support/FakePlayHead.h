#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

namespace quorvel::test
{
/** A play head whose answers a test sets directly: a host transport without a host.

    Every field left empty is missing from the position, as a host that does not supply it
    would leave it. `hasPosition` false makes getPosition() return no position at all.
    advance() moves the PPQ and time values on by a block, as a playing host does between
    callbacks. Reading allocates nothing, so it is safe under the allocation guard.

    @code
    quorvel::test::FakePlayHead head;
    head.playing = true;
    head.bpm = 120.0;
    head.ppq = 0.0;
    processor.setPlayHead (&head);
    processor.processBlock (buffer, midi);
    head.advance (buffer.getNumSamples(), 48000.0);
    @endcode
*/
class FakePlayHead final : public juce::AudioPlayHead
{
public:
    bool hasPosition = true;
    bool playing = false;
    std::optional<double> bpm;
    std::optional<double> ppq;
    std::optional<double> seconds;
    std::optional<juce::int64> samples;
    std::optional<TimeSignature> timeSignature;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};

        PositionInfo info;
        info.setIsPlaying (playing);

        if (bpm) info.setBpm (*bpm);
        if (ppq) info.setPpqPosition (*ppq);
        if (seconds) info.setTimeInSeconds (*seconds);
        if (samples) info.setTimeInSamples (*samples);
        if (timeSignature) info.setTimeSignature (*timeSignature);

        return info;
    }

    /** Moves the set positions on by numSamples at the given rate (PPQ only when a tempo is set). */
    void advance (int numSamples, double sampleRate)
    {
        const double elapsed = numSamples / sampleRate;

        if (ppq && bpm) *ppq += elapsed * *bpm / 60.0;
        if (seconds) *seconds += elapsed;
        if (samples) *samples += numSamples;
    }
};
} // namespace quorvel::test
