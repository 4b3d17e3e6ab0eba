// Writes the plug-in state blocks that seed the state fuzzer: one with a factory preset current,
// one with an active user preset. Usage: quorvel_fuzz_state_seeds <folder>

#include "engine/PresetRecords.h"
#include "processor/HalvexAudioProcessor.h"
#include "tests/support/ScopedTemporaryHome.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>

namespace
{
void save (HalvexAudioProcessor& processor, const juce::File& file)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    file.replaceWithData (block.getData(), block.getSize());
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }

    // The folder is resolved before HOME moves, so a relative or "~" path means what it says.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::ScopedJuceInitialiser_GUI gui;
    const quorvel::test::ScopedTemporaryHome home { "quorvel-seed-home" };

    folder.createDirectory();

    {
        HalvexAudioProcessor processor;
        processor.selectPreset (7);
        save (processor, folder.getChildFile ("factory-preset.state"));
    }

    {
        HalvexAudioProcessor processor;
        UserPreset preset;
        preset.name = "Seed Riser";
        preset.genre = "Dubstep";
        preset.sound = makeDefaultSound();
        preset.sound[MacroSlot::stutterDepth] = MacroCurve (0.0f, 0.9f, MacroShape::SCurve, 0.6f, 1.0f, 0.0f);
        preset.sound[MacroSlot::stutterRate] = MacroCurve (0.0f, 3.0f, MacroShape::Linear, 0.6f, 1.0f, 0.0f);
        preset.amounts[EffectId::Drive] = 1.4f;
        processor.loadUserPreset (preset);
        save (processor, folder.getChildFile ("active-user-preset.state"));
    }

    return 0;
}
