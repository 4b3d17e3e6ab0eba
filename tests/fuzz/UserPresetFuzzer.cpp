// Any text as a user preset document: the reader must not crash or hang, and whatever it accepts
// must be a playable preset.

#include "tests/fuzz/FuzzChecks.h"
#include "presets/TextDecoding.h"
#include "presets/UserPresets.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Files reach the readers as the preset store reads them: through textFromBytes.
    const auto text = textFromBytes (data, size);

    UserPreset preset;
    if (parseUserPreset (text, preset))
    {
        quorvel::fuzz::checkSound (preset.sound);
        quorvel::fuzz::checkAmounts (preset.amounts);
        quorvel::fuzz::checkGenre (preset.genre);
        quorvel::fuzz::checkName (preset.name);

        // What the writer makes of a read preset reads back the same.
        UserPreset again;
        quorvel::fuzz::expect (parseUserPreset (serialiseUserPreset (preset), again), "a written preset reads back");
        quorvel::fuzz::expect (again.amounts.values == preset.amounts.values, "amounts survive a round trip");
        quorvel::fuzz::expect (again.name == preset.name, "the name survives a round trip");
    }

    return 0;
}
