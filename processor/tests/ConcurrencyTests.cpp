// Run under ThreadSanitizer by scripts/tsan.sh: any data race between the audio thread and
// the message thread's preset and state operations fails the run.

#include "processor/tests/ProcessorTestSupport.h"
#include "tests/support/FakePlayHead.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace quorvel::test;

namespace
{
TEST (ProcessorConcurrencyUnderSanitizers, AudioKeepsRunningWhileTheMessageThreadChangesPresetsAndState)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    HalvexAudioProcessor processor;
    FakePlayHead playHead;
    playHead.playing = true;
    playHead.bpm = 128.0;
    playHead.ppq = 0.0;
    processor.setPlayHead (&playHead);
    setParameter (processor, "intensity", 0.8f);
    setParameter (processor, "autoRamp", 1.0f);
    setParameter (processor, "rampBars", 0.0f);
    prepare (processor, rate, blockSize);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> allFinite { true };
    std::atomic<bool> suspended { false }, audioWaits { false };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (7);

        for (int i = 0; ! stop.load(); ++i)
        {
            // A host that stops calling process for a while.
            audioWaits = suspended.load();

            if (audioWaits.load())
            {
                std::this_thread::yield();
                continue;
            }

            for (int c = 0; c < 2; ++c)
                for (int s = 0; s < blockSize; ++s)
                    buffer.setSample (c, s, 0.5f * (random.nextFloat() - 0.5f));

            // Some hosts set audio up again on their audio thread while the message thread works.
            if (i % 100 == 99)
                processor.prepareToPlay (rate, blockSize);

            processor.processBlock (buffer, midi);
            playHead.advance (blockSize, rate);

            for (int c = 0; c < 2; ++c)
                if (! std::isfinite (buffer.getMagnitude (c, 0, blockSize)))
                    allFinite = false;

            ++blocks;
        }
    });

    while (blocks.load() == 0)
        std::this_thread::yield();

    for (int round = 0; round < 60; ++round)
    {
        processor.selectPreset (round % 26);
        processor.loadUserPreset (makeUserPreset ("Round " + juce::String (round), -6.0f - (float) (round % 5)));

        if (round % 4 == 0)
            EXPECT_NE (processor.saveUserPreset ("Saved " + juce::String (round % 3)), juce::File());

        juce::MemoryBlock state;
        processor.getStateInformation (state);
        processor.setStateInformation (state.getData(), (int) state.getSize());

        processor.setCurrentProgram (round % 7);
        EXPECT_FALSE (processor.getCurrentPresetName().isEmpty());
        EXPECT_FALSE (processor.getCurrentPresetGenre().isEmpty());
        processor.isUserPresetActive();
        processor.getAndResetPeak (round % 2);
        EXPECT_TRUE (std::isfinite (processor.liveIntensity.load()));
        processor.autoRampDriving.load();

        // Presets browsed while the host calls no process fill the hand-over queue; once blocks
        // run again, the processor's timer queues the last one's sound while the audio renders.
        suspended = true;

        while (! audioWaits.load())
            std::this_thread::yield();

        for (int i = 0; i < 4; ++i)
            processor.loadUserPreset (makeUserPreset ("Burst " + juce::String (i), -3.0f - (float) i));

        suspended = false;
        pumpMessages (15);
    }

    // Let the audio thread see the last changes before it stops.
    const int seen = blocks.load();
    while (blocks.load() < seen + 10)
        std::this_thread::yield();

    stop = true;
    audio.join();
    processor.setPlayHead (nullptr);
    processor.userPresetFolder.deleteRecursively();

    EXPECT_TRUE (allFinite.load());
    EXPECT_GT (blocks.load(), 10);
}
} // namespace
