/*
 * Draws the preset pill and turns clicks on it into preset changes. zoneAt splits the width into a
 * previous arrow, the name and a next arrow, and each arrow box is as wide as the control is high.
 * mouseMove keeps hoverZone current for paint, and mouseDown sends a click either to step or to
 * PresetMenu. step and refresh read the processor every time. refresh repaints only when the name
 * or the user flag it last drew has changed.
 */
#include "editor/PresetSelector.h"

#include "editor/GenreTheme.h"
#include "editor/JuceCompat.h"
#include "editor/PresetMenu.h"
#include "presets/FactoryPresets.h"
#include "processor/HalvexAudioProcessor.h"

namespace morv
{
namespace
{
// Fills a triangle about the box centre whose half-height s is 0.17 × arrowBoxSize. With a 36 px
// box, s is 6.12, so the apex lies 6.12 px to one side of the centre and the base 4.9 px to the
// other. A hovered arrow first gets a disc inset 4 px on each side, clamped to zero size, and is
// drawn in the brighter c8.
void drawArrow (juce::Graphics& g, const GenreTheme& theme, juce::Rectangle<float> box,
                float arrowBoxSize, bool pointsLeft, bool hovered)
{
    if (hovered)
    {
        g.setColour (theme.c3);
        g.fillEllipse (box.getX() + 4.0f, box.getY() + 4.0f,
                       juce::jmax (box.getWidth() - 8.0f, 0.0f), juce::jmax (box.getHeight() - 8.0f, 0.0f));
    }

    const auto cx = box.getCentreX();
    const auto cy = box.getCentreY();
    const auto s = 0.17f * arrowBoxSize;
    const auto apexX = pointsLeft ? cx - s : cx + s;
    const auto baseX = pointsLeft ? cx + 0.8f * s : cx - 0.8f * s;

    juce::Path triangle;
    triangle.startNewSubPath (apexX, cy);
    triangle.lineTo (baseX, cy - s);
    triangle.lineTo (baseX, cy + s);
    triangle.closeSubPath();

    g.setColour (hovered ? theme.c8 : theme.c5);
    g.fillPath (triangle);
}
} // namespace

PresetSelector::PresetSelector (HalvexAudioProcessor& processorToUse)
    : processor (processorToUse),
      theme (&findTheme ("Classic"))
{
    setTitle ("Preset");
    // The first refresh copies the processor's current name and user flag before any paint.
    refresh();
}

PresetSelector::~PresetSelector() = default;

void PresetSelector::refresh()
{
    const auto name = processor.getCurrentPresetName();
    const auto user = processor.isUserPresetActive();

    if (name != shownName || user != shownIsUser)
    {
        shownName = name;
        shownIsUser = user;
        repaint();
    }
}

int PresetSelector::zoneAt (juce::Point<float> p) const
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    if (p.x < 0.0f || p.y < 0.0f || p.x >= w || p.y >= h)
        return 0;
    // For a 230 × 38 control, x below 38 is the previous arrow, x above 192 is the next arrow, and
    // x from 38 to 192 inclusive is the name.
    if (p.x < h)
        return 1;
    if (p.x > w - h)
        return 3;
    return 2;
}

void PresetSelector::mouseMove (const juce::MouseEvent& e)
{
    const auto zone = zoneAt (e.position);

    if (zone != hoverZone)
    {
        hoverZone = zone;
        repaint();
    }
}

void PresetSelector::mouseExit (const juce::MouseEvent&)
{
    // Repaints even when hoverZone was already 0.
    hoverZone = 0;
    repaint();
}

void PresetSelector::mouseDown (const juce::MouseEvent& e)
{
    switch (zoneAt (e.position))
    {
        case 1: step (-1); break;
        case 2: showMenu(); break;
        case 3: step (1); break;
        default: break;
    }
}

void PresetSelector::step (int direction)
{
    const auto list = presetsOfGenre (processor.factoryPresets, processor.getCurrentPresetGenre());
    const auto n = list.size();

    // In a genre with no factory presets the arrows do nothing.
    if (n == 0)
        return;

    const auto pos = list.indexOf (processor.getCurrentPresetIndex());
    int base;

    // When a user preset is active, or the current preset is not in the list, stepping starts from
    // an edge: next picks the first entry and previous picks the last.
    if (! processor.isUserPresetActive() && pos >= 0)
        base = pos;
    else
        base = direction > 0 ? -1 : 0;

    // The outer + n and % n turn C++'s negative remainder into a wrap. With n = 5, base 0 and
    // direction −1 give (5 + −1) % 5 = 4, and base 4 with +1 gives 0.
    const auto i = (n + ((base + direction) % n)) % n;
    processor.selectPreset (list[i]);
    refresh();
}

void PresetSelector::showMenu()
{
    PresetMenu::show (*this);
}

void PresetSelector::showSaveDialog()
{
    PresetMenu::showSaveDialog (*this);
}

void PresetSelector::paint (juce::Graphics& g)
{
    const auto& t = *theme;
    // Insetting by 1 px keeps the 1.5 px outline inside the bounds. A radius of half the inner
    // height gives the pill its round ends.
    const auto iw = juce::jmax ((float) getWidth() - 2.0f, 0.0f);
    const auto ih = juce::jmax ((float) getHeight() - 2.0f, 0.0f);
    const auto radius = ih / 2.0f;

    g.setColour (t.c2);
    g.fillRoundedRectangle (1.0f, 1.0f, iw, ih, radius);
    g.setColour (t.c3);
    g.drawRoundedRectangle (1.0f, 1.0f, iw, ih, radius, 1.5f);

    // Each arrow box is a square whose side is the inner height.
    const auto a = ih;
    drawArrow (g, t, { 1.0f, 1.0f, a, ih }, a, true, hoverZone == 1);
    drawArrow (g, t, { 1.0f + iw - a, 1.0f, a, ih }, a, false, hoverZone == 3);

    const auto nameWidth = juce::jmax (iw - 2.0f * a, 0.0f);
    juce::Rectangle<float> nameBox { 1.0f + a, 1.0f, nameWidth, ih };

    if (shownIsUser)
    {
        // For a 38 px control (inner height 36), the badge is 12.24 px tall. The name box shrinks
        // by that much, and its font drops from 15.12 to 13.68 px.
        const auto b = juce::jmin (ih, 0.34f * a);
        g.setColour (t.c7);
        g.setFont (juce::FontOptions (9.0f, juce::Font::bold));
        g.drawText ("USER", juce::Rectangle<float> { 1.0f + a, 3.0f, nameWidth, b },
                    juce::Justification::centredBottom, false);
        nameBox = { 1.0f + a, 1.0f + b, nameWidth, ih - b };
    }

    g.setColour (hoverZone == 2 ? t.c8 : t.c5);
    g.setFont (juce::FontOptions ((shownIsUser ? 0.38f : 0.42f) * a, juce::Font::bold));
    // The name is drawn on one line and may be squeezed horizontally to 70 % before it is cut.
    g.drawFittedText (shownName,
                      juce::roundToInt (nameBox.getX()), juce::roundToInt (nameBox.getY()),
                      juce::roundToInt (nameBox.getWidth()), juce::roundToInt (nameBox.getHeight()),
                      juce::Justification::centred, 1, 0.7f);
}
} // namespace morv
