// Real windows, menus and dialogs: these need an X server (CTest gives each test an Xvfb of its own).

#include "editor/HalvexAudioProcessorEditor.h"
#include "editor/PresetMenu.h"
#include "editor/tests/support/EditorTestKit.h"
#include "editor/tests/support/MouseAndRepaint.h"
#include "editor/tests/support/XWindowTesting.h"
#include "presets/FactoryPresets.h"
#include "presets/UserPresets.h"
#include "processor/HalvexAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Editor = HalvexAudioProcessorEditor;

// Any visible desktop window named "menu" counts as an open popup menu, so an empty result means
// every menu has closed.
juce::Array<juce::Component*> openMenuWindows()
{
    juce::Array<juce::Component*> menus;

    for (auto* window : testgui::desktopWindows<juce::Component>())
        if (window->getName() == "menu" && window->isVisible())
            menus.add (window);

    return menus;
}

// The first modal AlertWindow on the desktop, or nullptr; tests poll it to wait for a dialog to
// appear or vanish.
juce::AlertWindow* openDialog()
{
    for (auto* dialog : testgui::desktopWindows<juce::AlertWindow>())
        if (dialog->isCurrentlyModal (false))
            return dialog;

    return nullptr;
}

/** A key press as the dialog's window receives it. */
void pressKey (juce::Component& window, int keyCode)
{
    // Calls keyPressed on the window itself, skipping focus routing, so the key reaches the dialog
    // and not its focused text field.
    window.keyPressed (juce::KeyPress (keyCode));
}

/** Types text and presses Return as the window system hands keys to a window: to whichever of
    its components has the keyboard focus, and from there up through its parents. */
void typeIntoWindow (juce::Component& window, const juce::String& text)
{
    // Unlike pressKey, this goes through the peer so keys follow the keyboard focus; the window
    // must already be on the desktop.
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);

    // Each character becomes a KeyPress whose key code is the character itself, with no modifiers.
    for (const auto character : text)
        peer->handleKeyPress (juce::KeyPress ((int) character, {}, character));

    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
}

// A processor on the "Dark Pressure" factory preset, its editor shown as a real titled window, and
// the editor's preset selector.
class EditorWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a display this skips, returning from SetUp, and the test body is skipped as
        // well.
        QUORVEL_REQUIRE_DISPLAY();
        // Runs before addToDesktop so that X errors raised while the window is created cannot end
        // the process.
        testgui::ignoreXErrors();

        processor = std::make_unique<HalvexAudioProcessor>();
        // A known starting preset lets tests check that dismissing menus or dialogs leaves the
        // current preset alone.
        processor->selectPreset (indexOfPreset (processor->factoryPresets, "Dark Pressure"));
        editor = std::make_unique<Editor> (*processor);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        selector = testgui::findChild<morv::PresetSelector> (*editor);
        ASSERT_NE (selector, nullptr);
        // Lets the new window appear and settle before a test starts interacting with it.
        testgui::pumpMessages (50);
    }

    void TearDown() override
    {
        // Menus and dialogs are closed before the editor goes, since they draw with its
        // look-and-feel.
        juce::PopupMenu::dismissAllActiveMenus();

        if (auto* dialog = openDialog())
            dialog->exitModalState (0);

        // Pumping after the reset lets the window's teardown messages run before the next test.
        editor.reset();
        testgui::pumpMessages (50);

        // processor is null when SetUp skipped; otherwise any preset files a test saved are
        // removed.
        if (processor != nullptr)
            processor->userPresetFolder.deleteRecursively();
    }

    // Presses the mouse on the selector at a fixed point, which the tests rely on to open the
    // preset menu.
    void clickName() { selector->mouseDown (testgui::mouseEventAt (*selector, { 115.0f, 19.0f })); }

    void openSaveDialog()
    {
        // Calls the menu's result callback with the save item's id, as if it had been chosen,
        // without opening a menu; the empty list means no user files.
        morv::PresetMenu::makeMenuCallback (*selector, {}) (morv::PresetMenu::saveCurrentId);
        // The dialog opens through the message queue, so messages are pumped until it shows.
        ASSERT_TRUE (testgui::pumpUntil ([] { return openDialog() != nullptr; }));
    }

    std::unique_ptr<HalvexAudioProcessor> processor;
    std::unique_ptr<Editor> editor;
    morv::PresetSelector* selector = nullptr;
};

TEST_F (EditorWindowTest, PresetMenuOpensInTheEditorsLookAndFeelAndCloses)
{
    clickName();
    // Menu windows are created through the message queue, so the test waits for one to exist.
    ASSERT_TRUE (testgui::pumpUntil ([] { return ! openMenuWindows().isEmpty(); }));

    auto* menu = openMenuWindows().getFirst();
    EXPECT_EQ (&menu->getLookAndFeel(), &selector->getLookAndFeel());
    EXPECT_GE (menu->getWidth(), selector->getWidth());

    // Returns true only because a menu was open to dismiss.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_TRUE (testgui::pumpUntil ([] { return openMenuWindows().isEmpty(); }));
    EXPECT_EQ (processor->getCurrentPresetName(), "Dark Pressure") << "dismissing changes nothing";
}

TEST_F (EditorWindowTest, ClosingTheEditorClosesItsOpenMenus)
{
    // Runs the same check for both menu openers. The first pass destroys the editor, so the second
    // calls SetUp to build a new processor and editor.
    for (const auto* opener : { "preset selector", "genre pill" })
    {
        SCOPED_TRACE (opener);

        if (editor == nullptr)
            SetUp();

        if (juce::String (opener) == "genre pill")
        {
            auto* pill = testgui::findChild<morv::GenrePill> (*editor);
            // Presses on the genre pill at a fixed point to open its menu.
            pill->mouseDown (testgui::mouseEventAt (*pill, { 60.0f, 13.0f }));
        }
        else
        {
            clickName();
        }

        ASSERT_TRUE (testgui::pumpUntil ([] { return ! openMenuWindows().isEmpty(); }));

        // Without the editor closing its menus, its look-and-feel would die while still in use,
        // which JUCE reports as an assertion (and the test fails).
        editor.reset();
        EXPECT_TRUE (testgui::pumpUntil ([] { return openMenuWindows().isEmpty(); }));
        // Destroying the editor while a menu is open must not pick a preset.
        EXPECT_EQ (processor->getCurrentPresetName(), "Dark Pressure");
    }
}

TEST_F (EditorWindowTest, SaveDialogSavesUnderTheTypedName)
{
    openSaveDialog();
    auto* dialog = openDialog();
    EXPECT_EQ (dialog->getName(), "Save preset");
    EXPECT_EQ (&dialog->getLookAndFeel(), &selector->getLookAndFeel());
    ASSERT_NE (dialog->getTextEditor ("name"), nullptr);
    // The suggested name is the current preset's name followed by " (mine)".
    EXPECT_EQ (dialog->getTextEditorContents ("name"), "Dark Pressure (mine)");

    // The padded name must be saved trimmed, as "Evening Rise.quorvel".
    dialog->getTextEditor ("name")->setText ("  Evening Rise ");
    pressKey (*dialog, juce::KeyPress::returnKey);
    ASSERT_TRUE (testgui::pumpUntil ([] { return openDialog() == nullptr; }));

    EXPECT_TRUE (processor->userPresetFolder.getChildFile ("Evening Rise.quorvel").existsAsFile());
    EXPECT_TRUE (processor->isUserPresetActive());
    EXPECT_EQ (selector->getShownName(), "Evening Rise");
}

TEST_F (EditorWindowTest, TypingAtOnceReplacesTheSuggestedNameAndReturnSaves)
{
    openSaveDialog();
    // The dialog settles on the screen before anyone can type (JUCE's text field takes its
    // initial text through one more message).
    testgui::pumpMessages (50);
    auto* dialog = openDialog();
    ASSERT_NE (dialog, nullptr);
    auto* nameField = dialog->getTextEditor ("name");
    ASSERT_NE (nameField, nullptr);

    // The field takes focus with the whole suggestion selected, so the first typed character
    // replaces it.
    EXPECT_TRUE (nameField->hasKeyboardFocus (false));
    EXPECT_EQ (nameField->getHighlightedText(), "Dark Pressure (mine)");

    typeIntoWindow (*dialog, "Night Drive");
    ASSERT_TRUE (testgui::pumpUntil ([] { return openDialog() == nullptr; }));

    const auto files = listUserPresetFiles (processor->userPresetFolder);
    // Exactly one file, showing the typed text replaced the suggestion instead of being appended
    // to it.
    ASSERT_EQ (files.size(), 1);
    EXPECT_EQ (files.getFirst().getFileName(), "Night Drive.quorvel");
    EXPECT_EQ (selector->getShownName(), "Night Drive");
}

TEST_F (EditorWindowTest, EscapeAndBlankNamesSaveNothing)
{
    // "Kept" is cancelled with Escape and the blank name is confirmed with Return; neither may
    // write a file or activate a user preset.
    for (const auto* typed : { "Kept", "    " })
    {
        SCOPED_TRACE (typed);
        openSaveDialog();
        auto* dialog = openDialog();
        dialog->getTextEditor ("name")->setText (typed);
        pressKey (*dialog, juce::String (typed) == "Kept" ? juce::KeyPress::escapeKey : juce::KeyPress::returnKey);
        ASSERT_TRUE (testgui::pumpUntil ([] { return openDialog() == nullptr; }));
        EXPECT_TRUE (listUserPresetFiles (processor->userPresetFolder).isEmpty());
        EXPECT_FALSE (processor->isUserPresetActive());
    }
}

TEST_F (EditorWindowTest, ClosingTheEditorClosesTheSaveDialogWithoutSaving)
{
    openSaveDialog();
    openDialog()->getTextEditor ("name")->setText ("Orphan");

    // Destroying the editor must dismiss the open dialog without saving the typed name.
    editor.reset();
    EXPECT_TRUE (testgui::pumpUntil ([] { return openDialog() == nullptr; }));
    EXPECT_TRUE (listUserPresetFiles (processor->userPresetFolder).isEmpty());
    EXPECT_FALSE (processor->isUserPresetActive());
}

TEST_F (EditorWindowTest, SaveDialogCallbackAfterTheSelectorIsGoneDoesNothing)
{
    // Built by hand so the callback can outlive the selector; the test owns the dialog and deletes
    // it.
    auto* dialog = new juce::AlertWindow ("Save preset", {}, juce::MessageBoxIconType::NoIcon);
    dialog->addTextEditor ("name", "Ghost");
    auto callback = morv::PresetMenu::makeSaveDialogCallback (*selector, *dialog);

    editor.reset();
    // Delivers a confirming result after the selector is gone; nothing may be saved.
    callback (1);
    delete dialog;

    EXPECT_TRUE (listUserPresetFiles (processor->userPresetFolder).isEmpty());
}

TEST_F (EditorWindowTest, UnreadableUserFileShowsTheWarningBox)
{
    const auto file = processor->userPresetFolder.getChildFile ("Broken.quorvel");
    ASSERT_TRUE (processor->userPresetFolder.createDirectory().wasOk());
    // Text that is not JSON, so loading this user file must fail.
    ASSERT_TRUE (file.replaceWithText ("not json"));

    // The first user-file id with a one-file list selects that file, as if it had been picked from
    // the menu.
    morv::PresetMenu::makeMenuCallback (*selector, { file }) (morv::PresetMenu::userFileBaseId);
    ASSERT_TRUE (testgui::pumpUntil ([] { return openDialog() != nullptr; }));

    auto* warning = openDialog();
    EXPECT_EQ (warning->getName(), "Quorvel");
    EXPECT_EQ (warning->getAlertType(), juce::MessageBoxIconType::WarningIcon);
    EXPECT_FALSE (processor->isUserPresetActive());
    // Closes the warning so TearDown finds no modal dialog.
    warning->exitModalState (0);
    EXPECT_TRUE (testgui::pumpUntil ([] { return openDialog() == nullptr; }));
}
} // namespace
