/*
 * Shows the current theme's name in a rounded pill with a chevron, and turns a click into a preset
 * selection. mouseDown builds a popup menu of the genre names and shows it asynchronously; the
 * chosen id comes back through a callback that holds a SafePointer, is turned into a factory
 * preset index by firstPresetOfMenuChoice, and is passed to processor.selectPreset. The pill only
 * reads its theme pointer, which the editor replaces.
 */
#include "editor/GenrePill.h"

#include "editor/JuceCompat.h"
#include "presets/FactoryPresets.h"
#include "processor/HalvexAudioProcessor.h"

namespace morv
{

int firstPresetOfMenuChoice (int menuId, const std::vector<Preset>& factoryPresets)
{
    // Id 0 is a dismissed menu.
    if (menuId <= 0)
        return -1;

    // Menu ids are the genre index plus one because id 0 means the menu was dismissed; id 1
    // therefore names the first genre.
    const auto genre = getGenreNames()[menuId - 1];
    const auto indices = presetsOfGenre (factoryPresets, genre);
    // Returns -1 when the genre has no factory preset, and genreChosen then leaves the processor
    // alone.
    return indices.isEmpty() ? -1 : indices.getFirst();
}

GenrePill::GenrePill (HalvexAudioProcessor& p)
    : theme (&findTheme ("Classic")),
      processor (p)
{
    setTitle ("Genre");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

GenrePill::~GenrePill() = default;

juce::PopupMenu GenrePill::createMenu() const
{
    juce::PopupMenu menu;
    // The menu takes the pill's look-and-feel so it draws in the current theme's colours.
    menu.setLookAndFeel (&getLookAndFeel());
    menu.addSectionHeader ("Genre (loads its first preset)");

    const auto& genres = getGenreNames();

    for (int i = 0; i < genres.size(); ++i)
        menu.addItem (i + 1, genres[i], true, genres[i] == theme->name);

    return menu;
}

std::function<void (int)> GenrePill::createMenuCallback()
{
    return [safeThis = juce::Component::SafePointer<GenrePill> (this)] (int menuId)
    {
        // The menu can return after the pill has been deleted; the SafePointer then reads null and
        // the choice is dropped.
        if (safeThis != nullptr)
            safeThis->genreChosen (menuId);
    };
}

void GenrePill::genreChosen (int menuId)
{
    // The theme follows on the editor's next tick, once the new preset's genre is current.
    const auto index = firstPresetOfMenuChoice (menuId, processor.factoryPresets);

    if (index >= 0)
        processor.selectPreset (index);
}

void GenrePill::mouseDown (const juce::MouseEvent&)
{
    createMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                createMenuCallback());
}

void GenrePill::paint (juce::Graphics& g)
{
    const auto& t = *theme;
    // The width and height shrink by one pixel and are clamped at zero, and the pill starts at
    // 0.5, so the 1.5 px outline stays inside the bounds.
    const auto pw = juce::jmax ((float) getWidth() - 1.0f, 0.0f);
    const auto ph = juce::jmax ((float) getHeight() - 1.0f, 0.0f);
    const auto r = ph / 2.0f;
    const juce::Rectangle<float> pill (0.5f, 0.5f, pw, ph);

    g.setColour (t.c2);
    g.fillRoundedRectangle (pill, r);

    g.setGradientFill (juce::ColourGradient (t.c7, 0.5f, 0.0f, t.c8, pw + 0.5f, 0.0f, false));
    g.drawRoundedRectangle (pill, r, 1.5f);

    // The chevron sits at the centre of the right-hand round end cap, whose radius is half the
    // pill height.
    const auto cx = pw + 0.5f - r;
    const auto cy = 0.5f + r;
    const auto size = 0.14f * ph;

    juce::Path chevron;
    chevron.addTriangle (cx - size, cy - 0.5f * size, cx + size, cy - 0.5f * size, cx, cy + 0.7f * size);
    g.setColour (t.c5);
    g.fillPath (chevron);

    g.setFont (juce::FontOptions (12.0f, juce::Font::bold));
    // The text box runs from 10.5 px to just short of the end cap and is clamped at zero width;
    // the final true shortens text that does not fit with an ellipsis.
    g.drawText (t.name.toUpperCase(),
                juce::Rectangle<float> (10.5f, 0.5f, juce::jmax (juce::jmax (pw - r - 4.0f, 0.0f) - 10.0f, 0.0f), ph),
                juce::Justification::centred, true);
}

} // namespace morv
