#pragma once

// What the engine and processor benchmarks share: the input, the worst-case automation and the
// timing loop. Each case reports "ns_per_frame" and "ratio_to_reference".

#include "tests/support/EngineRender.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>

namespace quorvel::bench
{
inline constexpr double sampleRate = 48000.0;
inline constexpr int blockSize = 512;

// Set by the reference case and by Engine_Worst, which run first, for the ratios of later cases.
inline double referenceNsPerFrame = 0.0;
inline double engineWorstNsPerFrame = 0.0;

/** A loud stereo block: two detuned tones and a little noise, different on each side. */
inline juce::AudioBuffer<float> makeInputBlock()
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (42);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
        {
            const double t = i / sampleRate;
            const double tone = std::sin (juce::MathConstants<double>::twoPi * (110.0 + 3.0 * c) * t)
                              + 0.5 * std::sin (juce::MathConstants<double>::twoPi * (1760.0 - 7.0 * c) * t);
            buffer.setSample (c, i, static_cast<float> (0.4 * tone) + 0.05f * (random.nextFloat() - 0.5f));
        }

    return buffer;
}

/** A second sound with another delay division and other curves, for the preset crossfades. */
inline PresetSound makeOtherSound()
{
    PresetSound sound = quorvel::test::makeAllEffectsSound();
    sound[MacroSlot::hpCutoff] = { 30.0f, 2400.0f, MacroShape::Exponential, 0.0f, 1.0f, 0.0f };
    sound[MacroSlot::reverbSize] = { 0.4f, 0.9f, MacroShape::Linear, 0.0f, 1.0f, 0.0f };
    sound[MacroSlot::pitchSemis] = { 0.0f, -5.0f, MacroShape::Linear, 0.2f, 1.0f, 0.0f };
    sound.delayDivision = DelayDivision::Quarter;
    sound.pingPong = 0.7f;
    sound.reverbDamping = 0.2f;
    return sound;
}

/** Times processBlock on a fresh copy of input per iteration; untimed() runs before each copy,
    outside the measured time. Reports ns per stereo frame and the ratio to the reference. */
template <typename ProcessBlock, typename Untimed>
double runTimed (benchmark::State& state, const juce::AudioBuffer<float>& input,
                 ProcessBlock&& processBlock, Untimed&& untimed)
{
    juce::AudioBuffer<float> work (2, blockSize);
    double totalSeconds = 0.0;
    std::int64_t frames = 0;

    for (auto _ : state)
    {
        untimed();
        work.makeCopyOf (input, true);

        const auto start = std::chrono::steady_clock::now();
        processBlock (work);
        const auto end = std::chrono::steady_clock::now();

        benchmark::DoNotOptimize (work.getReadPointer (0));
        benchmark::ClobberMemory();

        const double seconds = std::chrono::duration<double> (end - start).count();
        state.SetIterationTime (seconds);
        totalSeconds += seconds;
        frames += blockSize;
    }

    const double nsPerFrame = frames > 0 ? totalSeconds * 1.0e9 / static_cast<double> (frames) : 0.0;
    state.SetItemsProcessed (frames);
    state.counters["ns_per_frame"] = nsPerFrame;
    state.counters["ratio_to_reference"] = referenceNsPerFrame > 0.0 ? nsPerFrame / referenceNsPerFrame : 0.0;
    return nsPerFrame;
}

template <typename ProcessBlock>
double runTimed (benchmark::State& state, const juce::AudioBuffer<float>& input, ProcessBlock&& processBlock)
{
    return runTimed (state, input, std::forward<ProcessBlock> (processBlock), [] {});
}

/** The worst case's automation: INTENSITY swept 0 -> 1 -> 0 every two seconds, a new sound every
    25 ms and a new tempo every block, so that ramps, coefficients, the sound crossfade and the
    delay crossfade never rest. */
class WorstCaseAutomation
{
public:
    /** Calls apply (intensity, bpm, sound) for the next block, sound being null when no new
        sound is due, and moves on by one block. */
    template <typename Apply>
    void next (Apply&& apply)
    {
        const double sweep = std::fmod (static_cast<double> (position) / (2.0 * sampleRate), 1.0);
        const PresetSound* sound = nullptr;

        if (position >= nextLoad)
        {
            sound = &sounds[nextSound];
            nextSound ^= 1;
            nextLoad += loadInterval;
        }

        apply (static_cast<float> (1.0 - std::abs (2.0 * sweep - 1.0)), 120.0 + (block++ % 8), sound);
        position += blockSize;
    }

private:
    const PresetSound sounds[2] { quorvel::test::makeAllEffectsSound(), makeOtherSound() };
    const int loadInterval = static_cast<int> (0.025 * sampleRate);
    std::int64_t position = 0, nextLoad = 0;
    int block = 0, nextSound = 1;
};
} // namespace quorvel::bench
