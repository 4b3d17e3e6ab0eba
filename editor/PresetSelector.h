#pragma once

#include "editor/GenreTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

class HalvexAudioProcessor;

namespace morv
{
/** The pill under the INTENSITY knob that shows the current preset's name.

    Three click zones: the previous arrow (as wide as the control is high), the name, and the next
    arrow. The arrows step through the factory presets of the current preset's genre with
    wrap-around; the name opens the preset menu (PresetMenu). While a user preset is active a
    "USER" badge sits above the name.

    It never stores the current preset: every step and refresh reads the processor again. The
    editor calls refresh() from its timer so that changes made elsewhere reach the display.
    Message thread only.
*/
class PresetSelector final : public juce::Component
{
public:
    explicit PresetSelector (HalvexAudioProcessor& processorToUse);
    ~PresetSelector() override;

    /** Brings the shown name and user flag up to date; repaints only when either changed. */
    void refresh();

    /** The zone under a point in the selector's own coordinates: 0 none, 1 previous arrow,
        2 name, 3 next arrow. */
    int zoneAt (juce::Point<float> p) const;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    const juce::String& getShownName() const noexcept { return shownName; }
    bool isShowingUserPreset() const noexcept { return shownIsUser; }
    int getHoverZone() const noexcept { return hoverZone; }

private:
    friend struct PresetMenu;

    void step (int direction);
    void showMenu();
    void showSaveDialog();

    HalvexAudioProcessor& processor;

public:
    /** Theme used by paint; the editor replaces it and repaints. Never null. */
    const GenreTheme* theme;

private:
    juce::String shownName;
    bool shownIsUser = false;
    int hoverZone = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSelector)
};
} // namespace morv
