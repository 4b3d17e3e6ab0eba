// The engine's cost per stereo frame at 48 kHz in 512-sample blocks, under ScopedNoDenormals as the
// processor runs it, against juce::Reverb alone on the same buffer. Each case reports
// "ns_per_frame" and "ratio_to_reference"; the reference runs first, so the ratios come from the
// same run.

#include "benchmarks/BenchmarkHarness.h"
#include "engine/RiserEngine.h"

#include <memory>

using namespace quorvel::bench;

namespace
{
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

// The worst-case automation applied straight to the engine; Processor_Worst compares with it.
void Engine_Worst (benchmark::State& state)
{
    auto engine = makeEngine (0.0f);
    const auto input = makeInputBlock();
    WorstCaseAutomation automation;

    engineWorstNsPerFrame = runTimed (state, input, [&] (juce::AudioBuffer<float>& buffer)
    {
        automation.next ([&] (float intensity, double bpm, const PresetSound* sound)
        {
            engine->setIntensity (intensity);
            engine->setTempo (bpm);

            if (sound != nullptr)
                engine->loadPresetSound (*sound);
        });

        render (*engine, buffer);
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
