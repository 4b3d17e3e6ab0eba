// The output meter in its typical states and the energy display in every ring and particle
// style, each drawn over the piece of canvas background it sits on in the editor.

#include "editor/CanvasBackground.h"
#include "editor/EnergyVisual.h"
#include "editor/JuceCompat.h"
#include "editor/OutputMeter.h"
#include "editor/tests/snapshots/Snapshots.h"
#include "editor/tests/support/ComponentImages.h"

namespace
{

const juce::Rectangle<int> meterBounds { 548, 58, 32, 200 };
const juce::Rectangle<int> energyBounds { 18, 58, 172, 236 };
const juce::Rectangle<float> knobArea { 195.0f, 44.0f, 210.0f, 210.0f };

/** Draws the area of the editor's canvas at `at`, with the component at its place in the editor
    (bounds) showing the canvas through wherever it is transparent. */
void drawOnCanvas (juce::Graphics& g, juce::Component& component, const GenreTheme& theme,
                   juce::Rectangle<int> bounds, juce::Rectangle<int> area, juce::Point<int> at)
{
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (area.withPosition (at));
    g.setOrigin (at - area.getPosition());
    morv::paintCanvasBackground (g, 600, 360, theme, 0.0f, knobArea);
    g.drawImageAt (testgui::render (component), bounds.getX(), bounds.getY());
}

void caption (juce::Graphics& g, const GenreTheme& theme, const juce::String& text, juce::Rectangle<int> area)
{
    g.setColour (theme.c5);
    g.setFont (juce::FontOptions (11.0f, juce::Font::plain));
    g.drawText (text, area, juce::Justification::centred, false);
}

// Meters after: silence; 0.5 left and 0.25 right (-6 / -12 dB); a full-scale peak; the same
// 20 ticks later (bar falling, marker still held in the top colour); and 55 ticks later (marker
// falling in the text colour).
juce::Image meterStrip (const GenreTheme& theme)
{
    struct State
    {
        const char* label;
        float left, right;
        int silentTicks;
    };

    const State states[] { { "-48 dB", 0.0f, 0.0f, 0 }, { "-6 / -12", 0.5f, 0.25f, 0 }, { "0 dB", 1.0f, 1.0f, 0 },
                           { "+20 ticks", 1.0f, 1.0f, 20 }, { "+55 ticks", 1.0f, 0.5f, 55 } };

    const int cell = 70;
    juce::Image image (juce::Image::ARGB, cell * (int) std::size (states), 230, true);
    juce::Graphics g (image);
    g.fillAll (theme.c1);

    int x = 0;
    for (const auto& s : states)
    {
        morv::OutputMeter meter;
        meter.theme = &theme;
        meter.setSize (meterBounds.getWidth(), meterBounds.getHeight());
        meter.pushPeaks (s.left, s.right);
        for (int i = 0; i < s.silentTicks; ++i)
            meter.pushPeaks (0.0f, 0.0f);

        drawOnCanvas (g, meter, theme, meterBounds, meterBounds.expanded (10, 4), { x + (cell - 52) / 2, 4 });
        caption (g, theme, s.label, { x, 212, cell, 14 });
        x += cell;
    }

    return image.rescaled (image.getWidth() * 2, image.getHeight() * 2, juce::Graphics::lowResamplingQuality);
}

/** An energy display that has run for 3 s of editor ticks at one level. */
void runAt (morv::EnergyVisual& visual, float level)
{
    visual.setSize (energyBounds.getWidth(), energyBounds.getHeight());
    visual.target = level;

    for (int i = 0; i < 91; ++i)
        visual.tick (0.033f);
}

// Rows: styleA 0..3 (circle, square, triangle, hexagon rings); columns: styleB 0..4 (circle,
// streak, diamond, star particles, and 4, which draws none).
juce::Image styleSheet (float level)
{
    const auto& classic = findTheme ("Classic");
    const int cellW = energyBounds.getWidth() + 8, cellH = energyBounds.getHeight() + 22;
    juce::Image image (juce::Image::ARGB, cellW * 5, cellH * 4, true);
    juce::Graphics g (image);
    g.fillAll (classic.c1);

    for (int a = 0; a < 4; ++a)
    {
        for (int b = 0; b < 5; ++b)
        {
            auto theme = classic;
            theme.styleA = a;
            theme.styleB = b;

            morv::EnergyVisual visual;
            visual.theme = &theme;
            runAt (visual, level);

            const juce::Point<int> at { b * cellW + 4, a * cellH + 4 };
            drawOnCanvas (g, visual, theme, energyBounds, energyBounds, at);
            caption (g, theme, "styleA " + juce::String (a) + "  styleB " + juce::String (b),
                     { b * cellW, a * cellH + cellH - 18, cellW, 14 });
        }
    }

    return image;
}

const snapshots::ThemeRegistrar meters { "meter", [] (const GenreTheme& theme) { return meterStrip (theme); } };

const snapshots::Registrar energy0 { "energy-styles-rest", [] { return styleSheet (0.0f); } };
const snapshots::Registrar energyHalf { "energy-styles-half", [] { return styleSheet (0.5f); } };
const snapshots::Registrar energy1 { "energy-styles-full", [] { return styleSheet (1.0f); } };

// Each theme with its own styles at rest, half and full.
const snapshots::ThemeRegistrar energyThemes { "energy", [] (const GenreTheme& theme)
{
    const int cellW = energyBounds.getWidth() + 8;
    juce::Image image (juce::Image::ARGB, cellW * 3, energyBounds.getHeight() + 8, true);
    juce::Graphics g (image);
    g.fillAll (theme.c1);

    int x = 4;
    for (auto level : { 0.0f, 0.5f, 1.0f })
    {
        morv::EnergyVisual visual;
        visual.theme = &theme;
        runAt (visual, level);
        drawOnCanvas (g, visual, theme, energyBounds, energyBounds, { x, 4 });
        x += cellW;
    }

    return image;
} };

} // namespace
