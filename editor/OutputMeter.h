#pragma once

#include "editor/GenreTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace morv
{

/** Two vertical level bars (left, right) on a -48..0 dB scale, each with a peak-hold marker,
    above the label "OUT".

    It does no audio work: the owner hands it the linear peaks collected since the previous tick
    through pushPeaks(), once per timer tick; the bars fall 1.2 dB per tick and a held peak waits
    45 ticks before it falls the same way. Message thread only.
*/
class OutputMeter : public juce::Component
{
public:
    static constexpr float floorDb = -48.0f;
    static constexpr float fallPerTickDb = 1.2f;
    static constexpr int holdLengthTicks = 45;

    OutputMeter();
    ~OutputMeter() override = default;

    /** Takes one tick's linear peak amplitudes (1.0 = full scale), updates both channels and
        repaints. A peak that is not a finite number counts as silence. */
    void pushPeaks (float leftPeak, float rightPeak);

    /** Position of a level on the scale: 0 at -48 dB or below, 1 at 0 dB or above. */
    static float dbToFraction (float dB) noexcept;

    void paint (juce::Graphics&) override;

    float getLevelDb (int channel) const noexcept    { return levelDb[channel]; }
    float getHoldDb (int channel) const noexcept     { return holdDb[channel]; }
    int getHoldTicks (int channel) const noexcept    { return holdTicks[channel]; }

    /** Theme in use; never null. The owner repaints after changing it. */
    const GenreTheme* theme;

private:
    void pushPeak (int channel, float peak) noexcept;

    float levelDb[2] { floorDb, floorDb };
    float holdDb[2] { floorDb, floorDb };
    int holdTicks[2] { 0, 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputMeter)
};

} // namespace morv
