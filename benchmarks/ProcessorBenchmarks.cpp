// The processor's cost on the engine's worst case: processBlock at 48 kHz in 512-sample blocks with
// the sounds and automation of Engine_Worst, delivered as a host delivers them: INTENSITY as a
// parameter, the sounds through the user preset hand-over and the tempo from a playing play head,
// all set between blocks. "ratio_to_engine_worst" compares with Engine_Worst of the same run,
// which is registered (and so runs) first.

#include "benchmarks/BenchmarkHarness.h"
#include "processor/HalvexAudioProcessor.h"
#include "tests/support/FakePlayHead.h"

using namespace quorvel::bench;

namespace
{
void Processor_Worst (benchmark::State& state)
{
    // The parameter tree runs a timer, which needs JUCE's message manager.
    const juce::ScopedJuceInitialiser_GUI gui;
    HalvexAudioProcessor processor;
    quorvel::test::FakePlayHead playHead;
    playHead.playing = true;
    playHead.bpm = 120.0;
    playHead.ppq = 0.0;
    processor.setPlayHead (&playHead);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    const auto input = makeInputBlock();
    juce::MidiBuffer midi;
    auto* intensity = processor.parameters.getParameter ("intensity");

    // Start from the worst-case sound, as Engine_Worst does.
    processor.pushPresetMacros (quorvel::test::makeAllEffectsSound());
    auto warmUp = input;
    processor.processBlock (warmUp, midi);

    WorstCaseAutomation automation;
    const auto nsPerFrame = runTimed (state, input,
        [&] (juce::AudioBuffer<float>& buffer) { processor.processBlock (buffer, midi); },
        [&]
        {
            playHead.advance (blockSize, sampleRate);
            automation.next ([&] (float value, double bpm, const PresetSound* sound)
            {
                intensity->setValueNotifyingHost (value);
                playHead.bpm = bpm;

                if (sound != nullptr)
                    processor.pushPresetMacros (*sound);
            });
        });

    state.counters["ratio_to_engine_worst"] = engineWorstNsPerFrame > 0.0 ? nsPerFrame / engineWorstNsPerFrame : 0.0;
    processor.setPlayHead (nullptr);
}
} // namespace

BENCHMARK (Processor_Worst)->UseManualTime();
