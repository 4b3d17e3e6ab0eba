#pragma once

#include <functional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/GenreTheme.h"

class HalvexAudioProcessor;
struct Preset;

namespace morv
{

/** The genre pill: shows the current theme's name in capitals with a chevron; a click opens
    a menu of the seven genres, and choosing one selects that genre's first factory preset.

    The pill never switches the theme itself: the editor follows the new preset's genre on
    its next tick and hands the pill the new theme. The processor must outlive the pill; the
    menu reaches the pill through a safe pointer, so a pill deleted while its menu is open is
    never touched. Message thread only.
*/
class GenrePill : public juce::Component,
                  public juce::SettableTooltipClient
{
public:
    explicit GenrePill (HalvexAudioProcessor& processor);
    ~GenrePill() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** The genre menu: a section header, then the seven genres (ids 1..7) with the current
        theme's genre ticked. */
    juce::PopupMenu createMenu() const;

    /** The function the menu calls with the chosen id; it does nothing once the pill is gone. */
    std::function<void (int)> createMenuCallback();

    /** Colours and the shown name; the editor replaces it on a theme change and repaints. */
    const GenreTheme* theme;

private:
    void genreChosen (int menuId);

    HalvexAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenrePill)
};

/** The factory preset that choosing menu id `menuId` (1-based index into the genre list)
    loads: the first preset of that genre, or -1 when the id names no genre or the genre has
    no factory preset. */
int firstPresetOfMenuChoice (int menuId, const std::vector<Preset>& factoryPresets);

} // namespace morv
