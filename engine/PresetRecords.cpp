/*
 * Builds the playable default sound by filling ten of the fifteen slots through PresetSound's
 * operator[]. The lambda captures the local sound by reference, so each call writes into it in
 * place. Each curve gets its own minimum, maximum, shape and onset, and the last two MacroCurve
 * arguments are always 1 and 0. The other slots and the non-macro fields keep PresetSound's
 * defaults.
 */
#include "engine/PresetRecords.h"

PresetSound makeDefaultSound()
{
    PresetSound sound;

    auto set = [&sound] (MacroSlot slot, float min, float max, MacroShape shape, float onset)
    {
        sound[slot] = MacroCurve (min, max, shape, onset, 1.0f, 0.0f);
    };

    set (MacroSlot::hpCutoff,      20.0f, 1200.0f, MacroShape::Exponential, 0.0f);
    set (MacroSlot::hpResonance,    0.7f,    1.6f, MacroShape::Linear,      0.0f);
    set (MacroSlot::lowShelfGain,   0.0f,  -12.0f, MacroShape::Logarithmic, 0.0f);
    set (MacroSlot::highShelfGain,  0.0f,    4.0f, MacroShape::Linear,      0.0f);
    set (MacroSlot::delayMix,       0.0f,   0.35f, MacroShape::Linear,      0.1f);
    set (MacroSlot::delayFeedback,  0.1f,   0.55f, MacroShape::Linear,      0.0f);
    set (MacroSlot::reverbMix,      0.0f,   0.45f, MacroShape::Linear,      0.15f);
    set (MacroSlot::reverbSize,     0.6f,   0.95f, MacroShape::SCurve,      0.0f);
    set (MacroSlot::stereoWidth,    1.0f,    1.6f, MacroShape::SCurve,      0.0f);
    set (MacroSlot::outputGain,     0.0f,    2.0f, MacroShape::Linear,      0.0f);
    // Noise, stutter, drive and pitch stay off in the default sound.

    return sound;
}
