// Any text as a presets document: the reader must not crash or hang; on success every preset is
// playable, on failure the list is empty and the reason is given.

#include "tests/fuzz/FuzzChecks.h"
#include "presets/TextDecoding.h"
#include "presets/FactoryPresets.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Files reach the readers as the preset store reads them: through textFromBytes.
    const auto text = textFromBytes (data, size);

    std::vector<Preset> presets;
    juce::String error;

    if (parsePresetList (text, presets, error))
    {
        quorvel::fuzz::expect (! presets.empty(), "a successful read gives presets");

        for (const auto& preset : presets)
        {
            quorvel::fuzz::checkSound (preset.sound);
            quorvel::fuzz::checkGenre (preset.genre);
            quorvel::fuzz::checkName (preset.name);
        }
    }
    else
    {
        quorvel::fuzz::expect (presets.empty(), "a failed read leaves the list empty");
        quorvel::fuzz::expect (error.isNotEmpty(), "a failed read says why");
    }

    return 0;
}
