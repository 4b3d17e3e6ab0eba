/*
 * Tests how PresetMenu builds the preset popup from a HalvexAudioProcessor and a list of user
 * preset files, and how its menu callback and save handler act on a PresetSelector. Menus are
 * flattened into Entry rows and checked for text, ids and enabled and ticked flags. The fixture
 * swaps the static openFolder and showWarning hooks for recorders, so folder openings and warnings
 * can be checked without any UI, and it removes the user preset folder afterwards. Several tests
 * change the processor without refreshing the selector, so the selector's shown name reveals
 * whether a handler refreshed it.
 */
#include "editor/PresetMenu.h"
#include "editor/PresetSelector.h"
#include "editor/tests/support/EditorTestKit.h"
#include "presets/FactoryPresets.h"
#include "presets/UserPresets.h"
#include "processor/HalvexAudioProcessor.h"
#include "tests/support/NamesBeyondTheFirstPlane.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
using morv::PresetMenu;
using morv::PresetSelector;

// A copy of one menu item's fields. subMenu points into the menu it was read from and is valid
// only while that menu lives.
struct Entry
{
    juce::String text;
    int id = 0;
    bool enabled = false;
    bool ticked = false;
    const juce::PopupMenu* subMenu = nullptr;
};

// Walks only the given menu's own items, not the items of its submenus, and skips separators, so
// indices into the result count real items only.
std::vector<Entry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<Entry> entries;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (! item.isSeparator)
            entries.push_back ({ item.text, item.itemID, item.isEnabled, item.isTicked, item.subMenu.get() });
    }

    return entries;
}

/** Swaps the folder opener and the warning box for recorders while a test runs. */
class PresetMenuTest : public ::testing::Test
{
protected:
    // The hooks are static, so the previous ones are saved first and put back in the destructor.
    // The recorder lambdas capture this and must not stay installed after the fixture is gone.
    PresetMenuTest()
    {
        savedOpener = PresetMenu::openFolder;
        savedWarning = PresetMenu::showWarning;
        PresetMenu::openFolder = [this] (const juce::File& f) { openedFolders.add (f); };
        PresetMenu::showWarning = [this] (const juce::String& w) { warnings.add (w); };
        selector->setBounds (0, 0, 230, 38);
    }

    ~PresetMenuTest() override
    {
        // The destructor body runs before any member is destroyed, so this removes the selector
        // before the folder is deleted and the hooks are restored, and before the processor it was
        // built from.
        selector.reset();
        // Deletes files written by the test so that the next test starts with no user presets.
        processor.userPresetFolder.deleteRecursively();
        PresetMenu::openFolder = savedOpener;
        PresetMenu::showWarning = savedWarning;
    }

    int indexOf (const juce::String& name) const { return indexOfPreset (processor.factoryPresets, name); }

    // Writes a preset with Delay at 0.5 under fileName plus .quorvel. The preset name may differ
    // from the file name. createDirectory also succeeds when the folder already exists, so
    // repeated calls are fine.
    juce::File writeUserFile (const juce::String& fileName, const juce::String& presetName, const juce::String& genre = "House")
    {
        UserPreset preset;
        preset.name = presetName;
        preset.genre = genre;
        preset.sound = makeDefaultSound();
        preset.amounts[EffectId::Delay] = 0.5f;

        auto file = processor.userPresetFolder.getChildFile (fileName + ".quorvel");
        EXPECT_TRUE (processor.userPresetFolder.createDirectory().wasOk());
        EXPECT_TRUE (file.replaceWithText (serialiseUserPreset (preset)));
        return file;
    }

    juce::Array<juce::File> userFiles() const { return listUserPresetFiles (processor.userPresetFolder); }

    /** Changes the processor behind the selector's back, so a later refresh shows. */
    void changePresetUnseen (const juce::String& name) { processor.selectPreset (indexOf (name)); }

    HalvexAudioProcessor processor;
    std::unique_ptr<PresetSelector> selector = std::make_unique<PresetSelector> (processor);
    juce::Array<juce::File> openedFolders;
    juce::StringArray warnings;

private:
    std::function<void (const juce::File&)> savedOpener;
    std::function<void (const juce::String&)> savedWarning;
};

TEST_F (PresetMenuTest, TicksTheCurrentFactoryPresetAndItsGenre)
{
    processor.selectPreset (indexOf ("Euphoric Climb"));
    const auto menu = PresetMenu::build (processor, userFiles());
    const auto top = entriesOf (menu);

    // Seven genre submenus come first, then User, Save current as... and Open presets folder;
    // separators are not counted.
    ASSERT_EQ (top.size(), 10u);
    const auto& genres = getGenreNames();

    for (int g = 0; g < 7; ++g)
    {
        const auto& entry = top[(size_t) g];
        SCOPED_TRACE (entry.text);
        EXPECT_EQ (entry.text, genres[g]);
        ASSERT_NE (entry.subMenu, nullptr);
        EXPECT_EQ (entry.ticked, entry.text == "Trance");

        const auto items = entriesOf (*entry.subMenu);
        const auto indices = presetsOfGenre (processor.factoryPresets, genres[g]);
        ASSERT_EQ ((int) items.size(), indices.size());

        for (size_t i = 0; i < items.size(); ++i)
        {
            const auto k = indices[(int) i];
            // A factory item's id is its preset index plus one, which leaves 0 free for a
            // dismissed menu.
            EXPECT_EQ (items[i].id, k + 1);
            EXPECT_EQ (items[i].text, processor.factoryPresets[(size_t) k].name);
            EXPECT_TRUE (items[i].enabled);
            EXPECT_EQ (items[i].ticked, items[i].text == "Euphoric Climb");
        }
    }

    // Spot checks: the third genre holds three presets, and Euphoric Climb, index 14, heads the
    // Trance submenu with id 15.
    EXPECT_EQ (entriesOf (*top[2].subMenu).size(), 3u);
    EXPECT_EQ (entriesOf (*top[3].subMenu)[0].id, 15) << "Euphoric Climb is factory preset 14";

    EXPECT_EQ (top[7].text, "User");
    EXPECT_FALSE (top[7].ticked);
    EXPECT_EQ (top[8].text, "Save current as...");
    EXPECT_EQ (top[8].id, PresetMenu::saveCurrentId);
    EXPECT_EQ (top[9].text, "Open presets folder");
    EXPECT_EQ (top[9].id, PresetMenu::openFolderId);
    EXPECT_FALSE (top[8].ticked || top[9].ticked);
}

TEST_F (PresetMenuTest, EmptyUserFolderShowsTheDisabledPlaceholder)
{
    // A missing folder and an empty folder must give the same placeholder; the second pass creates
    // the folder.
    for (const bool folderExists : { false, true })
    {
        SCOPED_TRACE (folderExists ? "empty folder" : "no folder");
        if (folderExists)
            processor.userPresetFolder.createDirectory();

        const auto menu = PresetMenu::build (processor, userFiles());
        const auto top = entriesOf (menu);
        const auto user = entriesOf (*top[7].subMenu);

        ASSERT_EQ (user.size(), 1u);
        EXPECT_EQ (user[0].text, "(no user presets yet)");
        EXPECT_EQ (user[0].id, -1);
        EXPECT_FALSE (user[0].enabled);
        EXPECT_FALSE (user[0].ticked);
    }
}

TEST_F (PresetMenuTest, TicksTheActiveUserPresetsFileIgnoringCaseAndSpaces)
{
    writeUserFile ("Rise 10", "Rise 10");
    writeUserFile ("My Rise", "My Rise");
    writeUserFile ("Rise 2", "Rise 2");

    // The active preset's name differs from its file name in case and surrounding spaces.
    UserPreset active;
    active.name = "  my RISE ";
    active.genre = "Techno";
    processor.loadUserPreset (active);

    const auto menu = PresetMenu::build (processor, userFiles());
    const auto top = entriesOf (menu);

    // With a user preset active, no genre and no factory item is ticked, even though that preset's
    // genre is Techno.
    for (int g = 0; g < 7; ++g)
    {
        EXPECT_FALSE (top[(size_t) g].ticked) << top[(size_t) g].text;

        for (const auto& item : entriesOf (*top[(size_t) g].subMenu))
            EXPECT_FALSE (item.ticked) << item.text;
    }

    // Only the User entry is ticked, because the active name "  my RISE " matches the file My Rise
    // once it is trimmed and letter case is ignored.
    EXPECT_TRUE (top[7].ticked);
    const auto user = entriesOf (*top[7].subMenu);
    ASSERT_EQ (user.size(), 3u);

    // Files are listed in natural order, so Rise 2 comes before Rise 10, and each one gets
    // userFileBaseId plus its position in that order.
    const juce::StringArray expectedOrder { "My Rise", "Rise 2", "Rise 10" };

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (user[(size_t) i].text, expectedOrder[i]);
        EXPECT_EQ (user[(size_t) i].id, PresetMenu::userFileBaseId + i);
        EXPECT_TRUE (user[(size_t) i].enabled);
        EXPECT_EQ (user[(size_t) i].ticked, i == 0);
    }
}

// refreshed is whether the callback refreshed the selector, as seen through its shown name.
// folderOpened is whether the recorder saw exactly one folder.
TEST_F (PresetMenuTest, MenuResultsAsTheCallbackDeliversThem)
{
    struct Case
    {
        const char* what;
        int id;
        bool deleteFileFirst;
        const char* expectedName;
        bool expectedUser;
        const char* expectedWarning;
        bool refreshed;
        bool folderOpened;
    };

    // Id 20 is factory index 19, Riddim Ramp. Id 2 is index 1, the Washed Out the processor
    // already holds. Id 0, a dismissed menu, is the only id that leaves the selector unrefreshed.
    // Ids that match nothing (a second user file when only one was listed, the placeholder, 27
    // beyond the factory ids) change no preset but still refresh.
    const Case cases[] = {
        { "dismissed", 0, false, "Washed Out", false, "", false, false },
        { "a factory item", 20, false, "Riddim Ramp", false, "", true, false },
        { "the current factory preset again", 2, false, "Washed Out", false, "", true, false },
        { "a user file", PresetMenu::userFileBaseId, false, "Cellar Door", true, "", true, false },
        { "a user file deleted since the menu was built", PresetMenu::userFileBaseId, true, "Washed Out", false,
          "That preset file could not be read.", true, false },
        { "past the listed user files", PresetMenu::userFileBaseId + 1, false, "Washed Out", false, "", true, false },
        { "the placeholder", PresetMenu::noUserPresetsId, false, "Washed Out", false, "", true, false },
        { "past the factory presets", 27, false, "Washed Out", false, "", true, false },
        { "open presets folder", PresetMenu::openFolderId, false, "Washed Out", false, "", true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case restarts from Classic Lift, both selected and shown, with no user files and
        // empty recorders.
        processor.userPresetFolder.deleteRecursively();
        processor.selectPreset (indexOf ("Classic Lift"));
        selector->refresh();
        openedFolders.clear();
        warnings.clear();

        const auto file = writeUserFile ("cellar door", "Cellar Door");
        // The callback takes the file list as it is now, so a file deleted afterwards can still be
        // picked by its id; loading it then fails and a warning is shown.
        auto callback = PresetMenu::makeMenuCallback (*selector, userFiles());

        if (c.deleteFileFirst)
            file.deleteFile();

        // The display lags until something refreshes it.
        changePresetUnseen ("Washed Out");
        // Before the call the processor holds Washed Out while the selector still shows Classic
        // Lift, so the shown name afterwards tells whether the callback refreshed.
        callback (c.id);

        EXPECT_EQ (processor.getCurrentPresetName(), c.expectedName);
        EXPECT_EQ (processor.isUserPresetActive(), c.expectedUser);
        EXPECT_EQ (warnings.joinIntoString ("|"), c.expectedWarning);
        EXPECT_EQ (selector->getShownName(), c.refreshed ? c.expectedName : "Classic Lift");
        EXPECT_EQ (openedFolders.size(), c.folderOpened ? 1 : 0);
    }
}

TEST_F (PresetMenuTest, LoadingAUserFileTakesItsAmounts)
{
    writeUserFile ("Cellar Door", "Cellar Door", "Dubstep");
    // The callback is called straight away on the temporary. The genre and Delay amount checked
    // below come from the file that writeUserFile wrote.
    PresetMenu::makeMenuCallback (*selector, userFiles()) (PresetMenu::userFileBaseId);

    EXPECT_EQ (processor.getCurrentPresetGenre(), "Dubstep");
    EXPECT_NEAR (processor.getAmounts()[EffectId::Delay], 0.5f, 1.0e-6f);
    EXPECT_TRUE (selector->isShowingUserPreset());
}

TEST_F (PresetMenuTest, OpenPresetsFolderCreatesTheFixedFolderFirst)
{
    ASSERT_FALSE (processor.userPresetFolder.exists());
    // An empty file list is enough. The folder must already exist when the opener is called with
    // it.
    PresetMenu::makeMenuCallback (*selector, {}) (PresetMenu::openFolderId);

    EXPECT_TRUE (processor.userPresetFolder.isDirectory());
    ASSERT_EQ (openedFolders.size(), 1);
    EXPECT_EQ (openedFolders[0], processor.userPresetFolder);
}

TEST_F (PresetMenuTest, SaveDialogResults)
{
    struct Case
    {
        const char* what;
        int result;
        const char* typed;
        const char* expectedFile;   // empty: nothing saved
        bool refreshed;
    };

    // Result 0 is a cancelled dialog and 1 a confirmed one. Names are trimmed, and blank ones save
    // nothing. Slashes are dropped from the file name, so ../../Out/Side is saved as ....OutSide
    // inside the folder, while the preset keeps the trimmed typed name that the shown-name check
    // below expects.
    const Case cases[] = {
        { "cancel", 0, "Keeper", "", false },
        { "an empty name", 1, "", "", false },
        { "only spaces", 1, "   \t ", "", false },
        { "a name", 1, "  Night Drive ", "Night Drive", true },
        { "a name with slashes stays in the folder", 1, "../../Out/Side", "....OutSide", true },
        { "a name that begins with a tilde", 1, "~Dreamy Rise", "~Dreamy Rise", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        processor.userPresetFolder.deleteRecursively();
        processor.selectPreset (indexOf ("Dark Pressure"));
        selector->refresh();
        // The selector shows Dark Pressure while the processor holds Bright Riser, so a refresh
        // after saving appears as a change of shown name.
        changePresetUnseen ("Bright Riser");

        PresetMenu::handleSaveResult (*selector, c.result, c.typed);

        const auto files = userFiles();
        const juce::String expectedFile (c.expectedFile);

        if (expectedFile.isEmpty())
        {
            EXPECT_TRUE (files.isEmpty());
            EXPECT_FALSE (processor.isUserPresetActive());
        }
        else
        {
            ASSERT_EQ (files.size(), 1);
            EXPECT_EQ (files[0].getFileNameWithoutExtension(), expectedFile);
            EXPECT_EQ (files[0].getParentDirectory(), processor.userPresetFolder);
            EXPECT_TRUE (processor.isUserPresetActive());
            EXPECT_EQ (processor.getCurrentPresetGenre(), "Classic");
        }

        EXPECT_EQ (selector->isShowingUserPreset(), c.refreshed);
        // The cases that save nothing must leave Dark Pressure on show, which proves the selector
        // was not refreshed.
        EXPECT_EQ (selector->getShownName(), c.refreshed ? juce::String (c.typed).trim() : juce::String ("Dark Pressure"));
        EXPECT_TRUE (warnings.isEmpty());
    }
}

TEST_F (PresetMenuTest, AFactoryPresetPickedAndSavedWhileNoBlockRunsStaysSavedOnceBlocksRun)
{
    // A host that has stopped calling process: the producer picks a factory preset in the menu
    // and saves it; the next block must not bring the factory name back.
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    // Menu id index plus one picks Dark Pressure, and the save then makes the current state the
    // user preset Night Drive.
    PresetMenu::makeMenuCallback (*selector, userFiles()) (indexOf ("Dark Pressure") + 1);
    PresetMenu::handleSaveResult (*selector, 1, "Night Drive");

    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    // One silent block runs after the save, and then the selector reads the processor again. The
    // factory index stays at Dark Pressure, while the user preset must remain active and keep its
    // name.
    processor.processBlock (buffer, midi);
    selector->refresh();

    EXPECT_TRUE (selector->isShowingUserPreset());
    EXPECT_EQ (selector->getShownName(), juce::String ("Night Drive"));
    EXPECT_EQ (processor.getCurrentPresetIndex(), indexOf ("Dark Pressure"));
}

TEST_F (PresetMenuTest, AUserPresetNamedBeyondTheFirstPlaneIsTickedAndSavedBackToItsOwnFile)
{
    // Each name gets a fresh folder holding one file whose name equals the preset name.
    for (const auto& name : quorvel::test::namesBeyondTheFirstPlane())
    {
        SCOPED_TRACE (name.toStdString());
        processor.userPresetFolder.deleteRecursively();
        writeUserFile (name, name);

        // Chosen from the menu, the preset is ticked under its file's name.
        PresetMenu::makeMenuCallback (*selector, userFiles()) (PresetMenu::userFileBaseId);
        EXPECT_EQ (processor.getCurrentPresetName(), name);
        const auto user = entriesOf (*entriesOf (PresetMenu::build (processor, userFiles()))[7].subMenu);
        ASSERT_EQ (user.size(), 1u);
        EXPECT_TRUE (user[0].ticked);

        // Saved again under the name the dialog offers: still the one file.
        PresetMenu::handleSaveResult (*selector, 1, PresetMenu::initialSaveName (processor));
        const auto files = userFiles();
        ASSERT_EQ (files.size(), 1);
        EXPECT_EQ (files[0].getFileName(), name + ".quorvel");
        EXPECT_TRUE (warnings.isEmpty());
    }
}

TEST_F (PresetMenuTest, SaveDialogOffersTheCurrentName)
{
    processor.selectPreset (indexOf ("Dark Pressure"));
    // A factory preset is offered with (mine) appended; a user preset already so named is offered
    // as it is, without a second suffix.
    EXPECT_EQ (PresetMenu::initialSaveName (processor), "Dark Pressure (mine)");

    UserPreset user;
    user.name = "Dark Pressure (mine)";
    processor.loadUserPreset (user);
    EXPECT_EQ (PresetMenu::initialSaveName (processor), "Dark Pressure (mine)");
}

TEST_F (PresetMenuTest, CallbacksDoNothingOnceTheSelectorIsGone)
{
    writeUserFile ("Cellar Door", "Cellar Door");
    processor.selectPreset (indexOf ("Wide Open"));
    // The callback is made while the selector lives and called only after the selector is
    // destroyed. Every id, including the unknown 99999, must then be ignored: no preset change, no
    // folder opened and no warning.
    auto callback = PresetMenu::makeMenuCallback (*selector, userFiles());
    selector.reset();

    for (const int id : { 1, PresetMenu::userFileBaseId, PresetMenu::openFolderId, 99999 })
    {
        SCOPED_TRACE (id);
        callback (id);
        EXPECT_EQ (processor.getCurrentPresetName(), "Wide Open");
        EXPECT_FALSE (processor.isUserPresetActive());
        EXPECT_TRUE (openedFolders.isEmpty());
        EXPECT_TRUE (warnings.isEmpty());
    }
}

TEST (PresetMenuFailure, SavingIntoAFolderThatCannotBeWrittenWarnsWithTheFolderPath)
{
    // With this ScopedHome in place, saving into the user preset folder is expected to fail, as
    // the test name states.
    testgui::ScopedHome home (true);
    HalvexAudioProcessor processor;

    PresetSelector selector (processor);
    juce::StringArray warnings;
    const auto savedWarning = PresetMenu::showWarning;
    // This test has no fixture, so it swaps the warning hook itself; the lambda captures the local
    // list by reference.
    PresetMenu::showWarning = [&] (const juce::String& w) { warnings.add (w); };

    processor.selectPreset (3);
    PresetMenu::handleSaveResult (selector, 1, "Lost");

    // The hook is restored before the assertions, because a failing ASSERT returns early and would
    // leave the hook pointing at a destroyed local.
    PresetMenu::showWarning = savedWarning;

    ASSERT_EQ (warnings.size(), 1);
    // The message must end with the folder path, and the path is checked to be non-empty, so the
    // message is more than its prefix.
    EXPECT_EQ (warnings[0], "Couldn't save the preset to\n" + processor.userPresetFolder.getFullPathName());
    EXPECT_TRUE (processor.userPresetFolder.getFullPathName().isNotEmpty());
    EXPECT_FALSE (processor.isUserPresetActive());
    EXPECT_EQ (selector.getShownName(), processor.getCurrentPresetName()) << "refreshed after a failure too";
}
} // namespace
