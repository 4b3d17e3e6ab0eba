/*
 * Turns the linear peaks that the owner pushes once per timer tick into two falling dB levels with
 * peak-hold markers and paints them as bars. pushPeaks updates both channels through pushPeak and
 * then repaints, so the tick rate sets the fall speed.
 */
#include "editor/OutputMeter.h"

#include "editor/JuceCompat.h"

#include <cmath>

namespace morv
{

OutputMeter::OutputMeter()
    : theme (&findTheme ("Classic"))
{
    setInterceptsMouseClicks (false, false);
    setTitle ("Output meter");
}

float OutputMeter::dbToFraction (float dB) noexcept
{
    // Maps -48..0 dB linearly onto 0..1: -12 dB gives 36 / 48 = 0.75, and anything below the floor
    // gives 0.
    return juce::jlimit (0.0f, 1.0f, (dB - floorDb) / -floorDb);
}

void OutputMeter::pushPeaks (float leftPeak, float rightPeak)
{
    pushPeak (0, leftPeak);
    pushPeak (1, rightPeak);
    repaint();
}

void OutputMeter::pushPeak (int channel, float peak) noexcept
{
    // An infinite peak would pin the bar and the marker at +inf for good (inf - 1.2 is inf),
    // and NaN compares false everywhere; neither is a level, so both read as silence.
    const auto d = (std::isfinite (peak) && peak > 0.0f)
                       ? juce::jmax (20.0f * std::log10 (peak), floorDb)
                       : floorDb;

    // The bar jumps up at once to a louder peak but drops by at most 1.2 dB per tick.
    levelDb[channel] = juce::jmax (levelDb[channel] - fallPerTickDb, d);

    // An equal or louder peak restarts the 45-tick hold; otherwise the hold counts down, and only
    // after reaching zero does the marker fall by 1.2 dB per tick to the floor.
    if (d >= holdDb[channel])
    {
        holdDb[channel] = d;
        holdTicks[channel] = holdLengthTicks;
    }
    else
    {
        holdTicks[channel] = juce::jmax (holdTicks[channel] - 1, 0);

        if (holdTicks[channel] == 0)
            holdDb[channel] = juce::jmax (holdDb[channel] - fallPerTickDb, floorDb);
    }
}

void OutputMeter::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // The "OUT" label takes the bottom 16 pixels, or the whole height if the meter is shorter.
    const auto labelHeight = juce::jmin (h, 16.0f);

    g.setColour (theme->c6);
    g.setFont (juce::FontOptions (10.0f, juce::Font::bold));
    g.drawText ("OUT", juce::Rectangle<float> (0.0f, h - labelHeight, w, labelHeight), juce::Justification::centred, false);

    g.setColour (theme->c4);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h - labelHeight, 5.0f);

    const auto barHeight = juce::jmax (h - labelHeight - 8.0f, 0.0f);
    // Both bars share the width left after a 4-pixel margin on each side and a 3-pixel gap between
    // them.
    const auto barWidth = (juce::jmax (w - 8.0f, 0.0f) - 3.0f) / 2.0f;
    const auto bottom = barHeight + 4.0f;

    // The gradient runs from c14 at the top to c12 at the bottom, with c13 a quarter of the way
    // down.
    juce::ColourGradient levelGradient (theme->c14, 0.0f, 4.0f, theme->c12, 0.0f, bottom, false);
    levelGradient.addColour (0.25, theme->c13);

    for (int c = 0; c < 2; ++c)
    {
        const auto x = 4.0f + (float) c * (barWidth + 3.0f);

        g.setColour (theme->c2);
        g.fillRoundedRectangle (x, 4.0f, barWidth, barHeight, 2.0f);

        const auto f = dbToFraction (levelDb[c]);

        if (f > 0.0f)
        {
            g.setGradientFill (levelGradient);
            g.fillRoundedRectangle (x, bottom - barHeight * f, barWidth, barHeight * f, 2.0f);
        }

        const auto holdFraction = dbToFraction (holdDb[c]);

        if (holdFraction > 0.0f)
        {
            // The marker takes c14 while the held peak is within 0.5 dB of full scale.
            g.setColour (holdDb[c] > -0.5f ? theme->c14 : theme->c5);
            g.fillRect (juce::Rectangle<float> (x, bottom - barHeight * holdFraction - 1.0f, barWidth, 2.0f));
        }
    }

    g.setColour (theme->c6.withAlpha ((juce::uint8) 0x80));

    for (auto tickDb : { 0.0f, -12.0f, -24.0f, -36.0f })
    {
        // Scale ticks sit at 0, -12, -24 and -36 dB on both edges, rounded to whole pixel rows so
        // they stay one pixel sharp.
        const auto y = std::nearbyint (bottom - barHeight * dbToFraction (tickDb));
        g.fillRect (juce::Rectangle<float> (0.0f, y, 3.0f, 1.0f));
        g.fillRect (juce::Rectangle<float> (w - 3.0f, y, 3.0f, 1.0f));
    }
}

} // namespace morv
