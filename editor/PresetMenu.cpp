/*
 * Builds the preset popup menu from the processor's factory presets and the user preset files, and
 * turns the chosen item id into a preset load, a save dialog or opening the presets folder. show
 * lists the files once and passes that same list both to build and into the menu callback, so each
 * id maps back to the file the menu showed. The save dialog is a modal AlertWindow whose callback
 * saves under the trimmed typed name. closeWindowsUsing detaches a look-and-feel from any open
 * menu or dialog and closes them.
 */
#include "editor/PresetMenu.h"

#include "editor/PresetSelector.h"
#include "presets/FactoryPresets.h"
#include "presets/UserPresets.h"
#include "processor/HalvexAudioProcessor.h"

namespace morv
{
// Assignable hook; handleMenuResult skips it when it is empty.
std::function<void (const juce::File&)> PresetMenu::openFolder = [] (const juce::File& folder)
{
    folder.startAsProcess();
};

// Assignable hook; it is called without a null check, so it must stay non-empty.
std::function<void (const juce::String&)> PresetMenu::showWarning = [] (const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Quorvel", message);
};

juce::PopupMenu PresetMenu::build (HalvexAudioProcessor& processor, const juce::Array<juce::File>& userFiles)
{
    const auto user = processor.isUserPresetActive();
    const auto cur = processor.getCurrentPresetIndex();
    const auto currentName = processor.getCurrentPresetName();
    const auto& presets = processor.factoryPresets;
    const auto lastIndex = (int) presets.size() - 1;
    // The current index is clamped into range before its genre is looked up.
    const auto& currentGenre = presets[(size_t) juce::jlimit (0, lastIndex, cur)].genre;

    juce::PopupMenu menu;

    for (const auto& genre : getGenreNames())
    {
        juce::PopupMenu genreMenu;

        // Factory items use id k + 1 because the menu reports 0 when it is dismissed without a
        // choice.
        for (const auto k : presetsOfGenre (presets, genre))
            genreMenu.addItem (k + 1, presets[(size_t) juce::jlimit (0, lastIndex, k)].name,
                               true, ! user && k == cur);

        // A factory item and its genre submenu are ticked only when no user preset is active.
        menu.addSubMenu (genre, genreMenu, true, nullptr, ! user && genre == currentGenre);
    }

    menu.addSeparator();

    juce::PopupMenu userMenu;

    if (userFiles.isEmpty())
    {
        userMenu.addItem (noUserPresetsId, "(no user presets yet)", false, false);
    }
    else
    {
        // A user file is ticked when its name without extension matches, ignoring case, the file
        // name derived from the current preset name.
        const auto currentFileName = presetFileNameFor (currentName);

        for (int i = 0; i < userFiles.size(); ++i)
        {
            const auto label = userFiles.getReference (i).getFileNameWithoutExtension();
            userMenu.addItem (userFileBaseId + i, label, true, user && label.equalsIgnoreCase (currentFileName));
        }
    }

    menu.addSubMenu ("User", userMenu, true, nullptr, user);
    menu.addItem (saveCurrentId, "Save current as...", true, false);
    menu.addItem (openFolderId, "Open presets folder", true, false);
    return menu;
}

void PresetMenu::show (PresetSelector& selector)
{
    auto files = listUserPresetFiles (selector.processor.userPresetFolder);
    auto menu = build (selector.processor, files);
    menu.setLookAndFeel (&selector.getLookAndFeel());
    // The menu spans at least the selector's width and is shown asynchronously, so the result
    // arrives in the callback.
    menu.showMenuAsync (juce::PopupMenu::Options {}
                            .withTargetComponent (&selector)
                            .withMinimumWidth (selector.getWidth()),
                        makeMenuCallback (selector, std::move (files)));
}

std::function<void (int)> PresetMenu::makeMenuCallback (PresetSelector& selector, juce::Array<juce::File> userFiles)
{
    // The SafePointer lets the callback skip its work if the selector was deleted while the menu
    // was open; id 0 means dismissed.
    return [safeSelector = juce::Component::SafePointer<PresetSelector> (&selector),
            files = std::move (userFiles)] (int id)
    {
        if (safeSelector != nullptr && id != 0)
            handleMenuResult (*safeSelector, id, files);
    };
}

void PresetMenu::handleMenuResult (PresetSelector& selector, int id, const juce::Array<juce::File>& userFiles)
{
    auto& processor = selector.processor;

    // Fixed ids are tested before the user-file range, and that range before the factory range
    // 1..size.
    if (id == saveCurrentId)
    {
        selector.showSaveDialog();
    }
    else if (id == openFolderId)
    {
        const auto folder = processor.userPresetFolder;
        // The folder is created first so that opening it works before any preset has been saved.
        folder.createDirectory();

        if (folder.exists() && openFolder != nullptr)
            openFolder (folder);
    }
    else if (id >= userFileBaseId && id < userFileBaseId + userFiles.size())
    {
        UserPreset preset;

        if (readUserPresetFile (userFiles.getReference (id - userFileBaseId), preset))
            processor.loadUserPreset (preset);
        else
            showWarning ("That preset file could not be read.");
    }
    else if (id >= 1 && id <= (int) processor.factoryPresets.size())
    {
        processor.selectPreset (id - 1);
    }

    // The selector refreshes after every handled choice, including a failed read.
    selector.refresh();
}

juce::String PresetMenu::initialSaveName (HalvexAudioProcessor& processor)
{
    const auto name = processor.getCurrentPresetName();
    // A factory preset named "Warm" is suggested as "Warm (mine)"; a user preset keeps its own
    // name.
    return processor.isUserPresetActive() ? name : name + " (mine)";
}

void PresetMenu::showSaveDialog (PresetSelector& selector)
{
    // The dialog is heap-allocated; enterModalState is asked to delete it on dismissal.
    auto* dialog = new juce::AlertWindow ("Save preset",
                                          "Saves the current flavour and your Advanced settings.",
                                          juce::MessageBoxIconType::NoIcon,
                                          &selector);

    if (&dialog->getLookAndFeel() != &selector.getLookAndFeel())
        dialog->setLookAndFeel (&selector.getLookAndFeel());

    dialog->addTextEditor ("name", initialSaveName (selector.processor), "Name:");
    // Save returns 1 and Cancel returns 0, which handleSaveResult relies on.
    dialog->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // JUCE puts buttons first in an alert window's focus order, so the dialog would hand the
    // keyboard focus to "Save" and typing would go nowhere. With the same order as the buttons,
    // the name field comes first because it lies above them: it takes the focus whenever the
    // dialog does (at once, or later when the window system focuses the window), with its text
    // selected so that typing replaces the suggested name. Return still reaches "Save".
    if (auto* nameField = dialog->getTextEditor ("name"))
        nameField->setExplicitFocusOrder (1);

    dialog->enterModalState (true,
                             juce::ModalCallbackFunction::create (makeSaveDialogCallback (selector, *dialog)),
                             true);
}

std::function<void (int)> PresetMenu::makeSaveDialogCallback (PresetSelector& selector, juce::AlertWindow& dialog)
{
    // The typed name is read from the dialog when the callback runs at dismissal, not when the
    // dialog is built.
    return [safeSelector = juce::Component::SafePointer<PresetSelector> (&selector), dialogPtr = &dialog] (int result)
    {
        if (safeSelector != nullptr)
            handleSaveResult (*safeSelector, result, dialogPtr->getTextEditorContents ("name"));
    };
}

void PresetMenu::handleSaveResult (PresetSelector& selector, int result, const juce::String& typedName)
{
    // Only Save proceeds; Cancel, Escape and a forced close with 0 do nothing.
    if (result != 1)
        return;

    const auto name = typedName.trim();

    // A name that is blank after trimming is dropped without a warning.
    if (name.isEmpty())
        return;

    auto& processor = selector.processor;

    // saveUserPreset signals failure by returning a file with an empty path.
    if (processor.saveUserPreset (name).getFullPathName().isEmpty())
        showWarning ("Couldn't save the preset to\n" + processor.userPresetFolder.getFullPathName());

    selector.refresh();
}

void PresetMenu::closeWindowsUsing (juce::LookAndFeel& lookAndFeel)
{
    auto& desktop = juce::Desktop::getInstance();
    bool menuOpen = false;

    // Counting down keeps the lower indices valid if a window leaves the desktop during the loop.
    for (int i = desktop.getNumComponents(); --i >= 0;)
    {
        auto* window = desktop.getComponent (i);

        if (window == nullptr || &window->getLookAndFeel() != &lookAndFeel)
            continue;

        // Detaching the look-and-feel lets it be destroyed while the window still exists.
        window->setLookAndFeel (nullptr);

        if (auto* dialog = dynamic_cast<juce::AlertWindow*> (window))
        {
            // Exiting with 0 makes the save callback treat the dialog as cancelled.
            if (dialog->isCurrentlyModal (false))
                dialog->exitModalState (0);
        }
        else
        {
            // Any other window still using this look-and-feel is taken to be a popup menu.
            menuOpen = true;
        }
    }

    // JUCE offers no way to close one particular menu; only one menu is open at a time.
    if (menuOpen)
        juce::PopupMenu::dismissAllActiveMenus();
}
} // namespace morv
