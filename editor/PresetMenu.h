#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class HalvexAudioProcessor;

namespace morv
{
class PresetSelector;

/** The preset selector's menu and its "Save current as..." dialog.

    The menu lists every factory preset under its genre, the files of the user preset folder under
    "User", and the save and folder commands. Menu and dialog are shown asynchronously; their
    callbacks hold a safe pointer to the selector and do nothing once it is gone. Everything the
    user types goes only into the processor's saveUserPreset, which names the file through the
    preset store, so a typed name never becomes a path outside the preset folder nor part of a
    command. Message thread only.
*/
struct PresetMenu
{
    /** Menu item ids. Factory preset k has id k + 1; user file i has userFileBaseId + i. */
    static constexpr int noUserPresetsId = -1;
    static constexpr int userFileBaseId = 10000;
    static constexpr int saveCurrentId = 20001;
    static constexpr int openFolderId = 20002;

    /** Builds the menu for the processor's current preset and the given user files (as listed
        when the menu opens). The look-and-feel is left to the caller. */
    static juce::PopupMenu build (HalvexAudioProcessor& processor, const juce::Array<juce::File>& userFiles);

    /** Shows the menu at the selector, in the selector's look-and-feel; returns at once. */
    static void show (PresetSelector& selector);

    /** The menu's callback: ignores a dismissed menu (id 0) and a selector that no longer exists,
        otherwise handles the id. */
    static std::function<void (int)> makeMenuCallback (PresetSelector& selector, juce::Array<juce::File> userFiles);

    /** Carries out a chosen id for a live selector, then refreshes it. */
    static void handleMenuResult (PresetSelector& selector, int id, const juce::Array<juce::File>& userFiles);

    /** Builds the save dialog, shows it modally and returns at once. JUCE deletes the dialog when
        it is dismissed. */
    static void showSaveDialog (PresetSelector& selector);

    /** The save dialog's callback: ignores a selector that no longer exists. The dialog pointer is
        used only while the callback runs (JUCE deletes the dialog after it). */
    static std::function<void (int)> makeSaveDialogCallback (PresetSelector& selector, juce::AlertWindow& dialog);

    /** Saves the current sound under the typed name for a live selector when result is 1 and the
        trimmed name is not empty, then refreshes it. */
    static void handleSaveResult (PresetSelector& selector, int result, const juce::String& typedName);

    /** The name the save dialog offers. */
    static juce::String initialSaveName (HalvexAudioProcessor& processor);

    /** Closes every dialog and popup menu that is still drawn with the given look-and-feel and
        detaches them from it. Call before the look-and-feel goes: a host may close the editor while
        a menu or the save dialog is open. */
    static void closeWindowsUsing (juce::LookAndFeel& lookAndFeel);

    /** Shows the user preset folder in the system's file browser (JUCE's startAsProcess, which
        runs xdg-open on Linux). Replaceable for tests. */
    static std::function<void (const juce::File&)> openFolder;

    /** Shows a warning box titled "Quorvel". Replaceable for tests. */
    static std::function<void (const juce::String&)> showWarning;
};
} // namespace morv
