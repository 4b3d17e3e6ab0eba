// Any bytes as the plug-in state a host hands back, then one audio block: nothing may crash or
// hang, every parameter must stay finite and inside its range, every output sample finite.

#include "tests/fuzz/FuzzChecks.h"
#include "processor/HalvexAudioProcessor.h"
#include "tests/support/ScopedTemporaryHome.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

struct Harness
{
    Harness()
    {
        processor->setPlayConfigDetails (2, 2, sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    // The processor's constructor migrates legacy presets under the user's config folder: keep
    // the fuzzer away from the real one.
    quorvel::test::ScopedTemporaryHome home { "quorvel-fuzz-home" };
    std::unique_ptr<HalvexAudioProcessor> processor = std::make_unique<HalvexAudioProcessor>();
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
};

Harness& harness()
{
    static Harness h;
    return h;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& h = harness();
    auto& processor = *h.processor;

    processor.setStateInformation (data, static_cast<int> (size));

    for (auto* parameter : processor.getParameters())
    {
        const float normalised = parameter->getValue();
        quorvel::fuzz::expect (quorvel::fuzz::within (normalised, 0.0f, 1.0f), "every parameter stays inside its range");
    }

    for (int channel = 0; channel < h.buffer.getNumChannels(); ++channel)
        for (int i = 0; i < blockSize; ++i)
            h.buffer.setSample (channel, i, 0.5f * std::sin (0.05f * static_cast<float> (i + channel)));

    processor.processBlock (h.buffer, h.midi);

    for (int channel = 0; channel < h.buffer.getNumChannels(); ++channel)
        for (int i = 0; i < blockSize; ++i)
            quorvel::fuzz::expect (std::isfinite (h.buffer.getSample (channel, i)), "every output sample is finite");

    return 0;
}
