// The engine's cost per stereo frame at 48 kHz in 512-sample blocks, under ScopedNoDenormals as the
// processor runs it, against juce::Reverb alone on the same buffer. Each case reports
// "ns_per_frame" and "ratio_to_reference"; the reference runs first, so the ratios come from the
// same run.

#include "engine/RiserEngine.h"
#include "tests/support/EngineRender.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

double referenceNsPerFrame = 0.0;

/** A loud stereo block: two detuned tones and a little noise, different on each side. */
juce::AudioBuffer<float> makeInputBlock()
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
PresetSound makeOtherSound()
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

std::unique_ptr<RiserEngine> makeEngine (float intensity)
{
    auto engine = std::make_unique<RiserEngine>();
    engine->loadPresetSound (quorvel::test::makeAllEffectsSound());
    engine->setIntensity (intensity);
    engine->setTempo (120.0);
    engine->setTransportRunning (true);
    engine->prepare (sampleRate, 2);
    return engine;
}

void render (RiserEngine& engine, juce::AudioBuffer<float>& buffer)
{
    juce::ScopedNoDenormals noDenormals;
    engine.process (buffer.getArrayOfWritePointers(), 2, buffer.getNumSamples());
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

//==================================================================================================
void Reference_JuceReverb (benchmark::State& state)
{
    juce::Reverb reverb;
    reverb.setSampleRate (sampleRate);
    juce::Reverb::Parameters parameters;
    parameters.roomSize = 0.95f;
    parameters.damping = 0.4f;
    parameters.wetLevel = 0.5f;
    parameters.dryLevel = 0.0f;
    parameters.width = 1.0f;
    parameters.freezeMode = 0.0f;
    reverb.setParameters (parameters);

    const auto input = makeInputBlock();
    referenceNsPerFrame = 0.0;
    referenceNsPerFrame = runTimed (state, input, [&reverb] (juce::AudioBuffer<float>& buffer)
    {
        juce::ScopedNoDenormals noDenormals;
        reverb.processStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), buffer.getNumSamples());
    });
    state.counters["ratio_to_reference"] = 1.0;
}

// INTENSITY swept 0 -> 1 -> 0 every two seconds, a new sound every 25 ms and a new tempo every
// block: ramps, coefficients, the sound crossfade and the delay crossfade never rest.
void Engine_Worst (benchmark::State& state)
{
    auto engine = makeEngine (0.0f);
    const PresetSound sounds[] { quorvel::test::makeAllEffectsSound(), makeOtherSound() };
    const auto input = makeInputBlock();
    const int loadInterval = static_cast<int> (0.025 * sampleRate);
    std::int64_t position = 0, nextLoad = 0;
    int block = 0, nextSound = 1;

    runTimed (state, input, [&] (juce::AudioBuffer<float>& buffer)
    {
        const double sweep = std::fmod (static_cast<double> (position) / (2.0 * sampleRate), 1.0);
        engine->setIntensity (static_cast<float> (1.0 - std::abs (2.0 * sweep - 1.0)));
        engine->setTempo (120.0 + (block++ % 8));

        if (position >= nextLoad)
        {
            engine->loadPresetSound (sounds[nextSound]);
            nextSound ^= 1;
            nextLoad += loadInterval;
        }

        render (*engine, buffer);
        position += blockSize;
    });
}

void Engine_Settled (benchmark::State& state)
{
    auto engine = makeEngine (1.0f);
    const auto input = makeInputBlock();

    auto warmUp = input;
    for (int i = 0; i < 200; ++i)
        render (*engine, warmUp);

    runTimed (state, input, [&engine] (juce::AudioBuffer<float>& buffer) { render (*engine, buffer); });
}

void Engine_Bypass (benchmark::State& state)
{
    auto engine = makeEngine (0.0f);
    const auto input = makeInputBlock();

    runTimed (state, input, [&engine] (juce::AudioBuffer<float>& buffer) { render (*engine, buffer); });
}

// Silence after loud input with the tails ringing: the delay and reverb run on decaying states.
// Every second of rendered tail, a loud half second (untimed) starts a fresh tail.
void Engine_SilentTail (benchmark::State& state)
{
    auto engine = makeEngine (1.0f);
    engine->tailsRing = true;
    const auto loud = makeInputBlock();
    juce::AudioBuffer<float> silence (2, blockSize);
    silence.clear();
    int blocksSinceExcited = 1000;

    const auto excite = [&]
    {
        engine->setIntensity (1.0f);
        auto buffer = loud;

        for (int i = 0; i < 48; ++i)
        {
            buffer.makeCopyOf (loud, true);
            render (*engine, buffer);
        }

        engine->setIntensity (0.0f);
        blocksSinceExcited = 0;
    };

    runTimed (state, silence,
              [&engine] (juce::AudioBuffer<float>& buffer) { render (*engine, buffer); },
              [&]
              {
                  if (++blocksSinceExcited > 94 || engine->isIdle())
                      excite();
              });
}
} // namespace

BENCHMARK (Reference_JuceReverb)->UseManualTime();
BENCHMARK (Engine_Worst)->UseManualTime();
BENCHMARK (Engine_Settled)->UseManualTime();
BENCHMARK (Engine_Bypass)->UseManualTime();
BENCHMARK (Engine_SilentTail)->UseManualTime();

BENCHMARK_MAIN();
