// Any bytes as the plug-in state a host hands back, then one audio block: nothing may crash or
// hang, every parameter must stay finite and inside its range, every output sample finite.
// A block that the state reader refuses leaves every parameter as it was; one it accepts, JUCE's
// own reader reads to the same XML, so accepted states restore as they always did.

#include "tests/fuzz/FuzzChecks.h"
#include "processor/HalvexAudioProcessor.h"
#include "processor/StateXml.h"
#include "tests/support/ScopedTemporaryHome.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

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

std::vector<float> parameterValues (juce::AudioProcessor& processor)
{
    std::vector<float> values;

    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());

    return values;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& h = harness();
    auto& processor = *h.processor;
    const auto sizeInBytes = static_cast<int> (size);

    const auto xml = readStateBlock (data, sizeInBytes);

    if (xml != nullptr)
    {
        // Accepted text lies inside the subset that JUCE's reader handles safely.
        const auto juces = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
        quorvel::fuzz::expect (juces != nullptr && juces->isEquivalentTo (xml.get(), false),
                               "JUCE's reader reads an accepted state to the same XML");
    }

    const auto before = parameterValues (processor);
    processor.setStateInformation (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase ("HalvexState"))
        quorvel::fuzz::expect (parameterValues (processor) == before, "a refused state changes no parameter");

    for (auto* parameter : processor.getParameters())
    {
        const float normalised = parameter->getValue();
        quorvel::fuzz::expect (quorvel::fuzz::within (normalised, 0.0f, 1.0f), "every parameter stays inside its range");
    }

    quorvel::fuzz::checkName (processor.getCurrentPresetName());

    for (int channel = 0; channel < h.buffer.getNumChannels(); ++channel)
        for (int i = 0; i < blockSize; ++i)
            h.buffer.setSample (channel, i, 0.5f * std::sin (0.05f * static_cast<float> (i + channel)));

    processor.processBlock (h.buffer, h.midi);

    for (int channel = 0; channel < h.buffer.getNumChannels(); ++channel)
        for (int i = 0; i < blockSize; ++i)
            quorvel::fuzz::expect (std::isfinite (h.buffer.getSample (channel, i)), "every output sample is finite");

    return 0;
}
