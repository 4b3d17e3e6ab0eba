/*
 * Tests where the preset folders lie, how a preset name becomes a file name, and how a folder is
 * listed and sorted. Also tests parsing and writing the document, what reading and saving refuse,
 * and legacy migration. The helpers build presets that differ from the defaults, reduce files to
 * names, join paths by hand so a leading tilde stays literal, and point HOME elsewhere for one
 * scope. Every test works inside a TempFolder, so no real user folder is touched.
 */
#include "presets/PresetJson.h"
#include "presets/UserPresets.h"
#include "presets/tests/PresetTestHelpers.h"
#include "tests/support/NamesBeyondTheFirstPlane.h"

#include <cstdlib>

using presettest::expectSameSound;
using presettest::TempFolder;

namespace
{
// Amounts rise by 0.1 per effect from amountBase: with 0.25 the first is 0.25 and the ninth 1.05,
// so none equals the default 1.0. Tests pass different bases to tell which of two saves a file
// holds.
UserPreset makeUserPreset (const juce::String& name, float amountBase = 0.25f)
{
    UserPreset preset;
    preset.name = name;
    preset.genre = "Dubstep";
    preset.sound = makeDefaultSound();
    // pingPong and the drive macro differ from makeDefaultSound, so expectSameSound after a round
    // trip shows the sound was written and read rather than defaulted.
    preset.sound.pingPong = 0.7f;
    preset.sound[MacroSlot::driveAmount] = { 0.0f, 0.6f, MacroShape::SCurve, 0.2f, 0.9f, 0.0f };

    for (size_t i = 0; i < numEffects; ++i)
        preset.amounts.values[i] = amountBase + 0.1f * (float) i;

    return preset;
}

juce::StringArray fileNames (const juce::Array<juce::File>& files)
{
    juce::StringArray names;

    for (const auto& f : files)
        names.add (f.getFileName());

    return names;
}

/** folder/name, built without getChildFile, which reads a leading "~" as a home folder. */
juce::File fileNamed (const juce::File& folder, const juce::String& name)
{
    return juce::File (folder.getFullPathName() + juce::File::getSeparatorString() + name);
}

/** Points HOME at a temporary folder (or at nothing) for one test, so that the default folders
    never reach the real user's. */
class ScopedHome
{
public:
    // An empty home sets HOME to the empty text rather than unsetting it; the folder test expects
    // that to give no app data folder.
    explicit ScopedHome (const juce::String& home)
    {
        // The text getenv points at may change with the next setenv, so it is copied into previous
        // here.
        if (auto* old = std::getenv ("HOME"))
            previous = old, hadPrevious = true;

        ::setenv ("HOME", home.toRawUTF8(), 1);
    }

    ~ScopedHome()
    {
        if (hadPrevious)
            ::setenv ("HOME", previous.toRawUTF8(), 1);
        else
            ::unsetenv ("HOME");
    }

private:
    juce::String previous;
    bool hadPrevious = false;
};
} // namespace

// The folders are fixed subpaths of the app data folder given; an empty app data folder gives the
// empty File rather than a path from the root.
TEST (UserPresetFolders, LieUnderTheAppDataFolder)
{
    const juce::File appData ("/tmp/app-data");
    EXPECT_EQ (userPresetFolderIn (appData).getFullPathName(), "/tmp/app-data/Dravok/Quorvel/Presets");
    EXPECT_EQ (legacyPresetFolderIn (appData).getFullPathName(), "/tmp/app-data/Halvex/Presets");
    EXPECT_EQ (userPresetFolderIn ({}), juce::File());
    EXPECT_EQ (legacyPresetFolderIn ({}), juce::File());

    TempFolder temp;
    {
        ScopedHome home (temp.folder.getFullPathName());
        EXPECT_EQ (getUserPresetFolder(), temp.folder.getChildFile (".config/Dravok/Quorvel/Presets"));
        EXPECT_EQ (getLegacyPresetFolder(), temp.folder.getChildFile (".config/Halvex/Presets"));
        EXPECT_FALSE (getUserPresetFolder().exists());
    }
    {
        // Without a home folder there is no user folder: nothing is built from the root.
        ScopedHome home ("");
        EXPECT_EQ (getAppDataFolder(), juce::File());
        EXPECT_EQ (getUserPresetFolder(), juce::File());
        EXPECT_EQ (getLegacyPresetFolder(), juce::File());
        // Each call given the empty folder does nothing: save returns the empty File, listing is
        // empty and migration copies nothing.
        EXPECT_EQ (saveUserPresetFile (getUserPresetFolder(), makeUserPreset ("Rise")), juce::File());
        EXPECT_TRUE (listUserPresetFiles (getUserPresetFolder()).isEmpty());
        EXPECT_EQ (migrateLegacyPresets (getUserPresetFolder(), getLegacyPresetFolder()), 0);
    }
}

// Names are trimmed first and then stripped of characters such as : ? / " < >, and an empty result
// becomes Untitled. Trace: "  My: Rise?  " trims to "My: Rise?", loses ':' and '?', and gives "My
// Rise". "a :" keeps the space before the dropped colon, so trimming comes before removal.
TEST (UserPresetFiles, FileNamesForPresetNames)
{
    struct Case { const char* name; const char* file; };
    const Case cases[] {
        { "  My: Rise?  ", "My Rise" },
        { "   ", "Untitled" },
        { "???", "Untitled" },
        { "", "Untitled" },
        { "A/B", "AB" },
        { "Rise \"2\" <x>", "Rise 2 x" },
        { "a :", "a " },
    };

    for (const auto& c : cases)
        EXPECT_EQ (presetFileNameFor (c.name), c.file) << c.name;

    EXPECT_LE (presetFileNameFor (juce::String::repeatedString ("x", 300)).length(), 128);

    TempFolder temp;
    // The slash is dropped, so A/B is saved as one file in the folder and no subfolder A is made.
    const auto saved = saveUserPresetFile (temp.folder, makeUserPreset ("A/B"));
    EXPECT_EQ (saved, temp.folder.getChildFile ("AB.quorvel"));
    EXPECT_TRUE (saved.existsAsFile());
}

// Leading tildes, dots and slashes must not reach outside the folder: slashes are dropped and dots
// kept. So ".." is saved as a file of three dots plus the extension, and "../x" as ..x.quorvel.
TEST (UserPresetFiles, NamesThatLookLikePathsAreSavedInsideTheFolder)
{
    struct Case { const char* name; const char* file; };
    const Case cases[] {
        { "~Dreamy Rise", "~Dreamy Rise.quorvel" },
        { "~", "~.quorvel" },
        { "~/x", "~x.quorvel" },
        { "../x", "..x.quorvel" },
        { "..", "...quorvel" },
        { ".", "..quorvel" },
        { "/x", "x.quorvel" },
    };

    TempFolder temp;
    const auto folder = temp.folder.getChildFile ("Presets");
    juce::StringArray expected;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto saved = saveUserPresetFile (folder, makeUserPreset (c.name));
        EXPECT_EQ (saved.getFullPathName(), fileNamed (folder, c.file).getFullPathName());
        EXPECT_TRUE (saved.existsAsFile());
        expected.add (c.file);
    }

    auto listed = fileNames (listUserPresetFiles (folder));
    listed.sort (false);
    expected.sort (false);
    EXPECT_EQ (listed.joinIntoString ("|"), expected.joinIntoString ("|"));
    // The temporary folder holds exactly one entry, the Presets folder, so no name created
    // anything beside it.
    EXPECT_EQ (temp.folder.findChildFiles (juce::File::findFilesAndDirectories, false).size(), 1);
}

// A tilde file written by hand must be listed as that very file, read back with its name, and
// saved back over itself rather than beside it or under the home folder.
TEST (UserPresetFiles, AFileWhoseNameBeginsWithATildeListsLoadsAndSavesBackToItself)
{
    TempFolder temp;
    const auto mine = fileNamed (temp.folder, "~Mine.quorvel");
    ASSERT_TRUE (mine.replaceWithText (serialiseUserPreset (makeUserPreset ("~Mine", 0.1f))));

    const auto listed = listUserPresetFiles (temp.folder);
    ASSERT_EQ (listed.size(), 1);
    EXPECT_EQ (listed.getFirst(), mine);

    UserPreset read;
    ASSERT_TRUE (readUserPresetFile (listed.getFirst(), read));
    EXPECT_EQ (read.name, "~Mine");

    read.amounts.values[0] = 0.9f;
    EXPECT_EQ (saveUserPresetFile (temp.folder, read).getFullPathName(), mine.getFullPathName());
    EXPECT_EQ (fileNames (listUserPresetFiles (temp.folder)).joinIntoString ("|"), "~Mine.quorvel");

    UserPreset again;
    ASSERT_TRUE (readUserPresetFile (mine, again));
    EXPECT_EQ (again.amounts.values[0], 0.9f);
}

// Listing takes only files ending in .quorvel directly in the folder, hidden ones included. A
// folder named X.quorvel, a file in a subfolder and other extensions are left out.
TEST (UserPresetFiles, ListingIsNaturalCaseInsensitiveAndSkipsFolders)
{
    TempFolder temp;

    for (auto* name : { "Rise 10.quorvel", "Banana.quorvel", "Rise 2.quorvel", "apple.quorvel",
                        ".hidden.quorvel", "notes.txt", "Rise.morvpreset" })
        temp.folder.getChildFile (name).replaceWithText ("{}");

    temp.folder.getChildFile ("X.quorvel").createDirectory();
    temp.folder.getChildFile ("sub").getChildFile ("Deep.quorvel").create();

    // Natural, case-insensitive order: Rise 2 comes before Rise 10 by number, and apple before
    // Banana regardless of case.
    EXPECT_EQ (fileNames (listUserPresetFiles (temp.folder)).joinIntoString ("|"),
               ".hidden.quorvel|apple.quorvel|Banana.quorvel|Rise 2.quorvel|Rise 10.quorvel");

    // The comparison looks at file names only and ignores the folder and letter case. Like strcmp,
    // it returns a negative, positive or zero result.
    EXPECT_LT (compareUserPresetFiles (juce::File ("/a/Rise 2.quorvel"), juce::File ("/b/rise 10.quorvel")), 0);
    EXPECT_GT (compareUserPresetFiles (juce::File ("/a/Banana.quorvel"), juce::File ("/a/apple.quorvel")), 0);
    EXPECT_EQ (compareUserPresetFiles (juce::File ("/a/Same.quorvel"), juce::File ("/b/same.quorvel")), 0);

    EXPECT_TRUE (listUserPresetFiles (temp.folder.getChildFile ("missing")).isEmpty());
    EXPECT_TRUE (listUserPresetFiles ({}).isEmpty());
}

// Each text is not JSON, cut short, blank, or a bare number or string. Parsing returns false, and
// the preset keeps its name and its first amount of 0.25.
TEST (UserPresetDocument, ParseFailuresLeaveThePresetUnchanged)
{
    for (auto* text : { "", "42", "\"text\"", "not json", "{\"name\": ", "   " })
    {
        SCOPED_TRACE (text);
        auto preset = makeUserPreset ("Kept");
        EXPECT_FALSE (parseUserPreset (text, preset));
        EXPECT_EQ (preset.name, "Kept");
        EXPECT_EQ (preset.amounts.values[0], 0.25f);
    }
}

// A successful parse resets every field before reading: name Untitled, genre Classic, the default
// sound and each amount 1.0, whatever the preset held. A JSON array is accepted with all defaults,
// unlike a number or a string.
TEST (UserPresetDocument, ReadsDefaultsAndLimitsTheAmounts)
{
    const float d = 1.0f;
    struct Case { const char* text; const char* name; std::array<float, numEffects> amounts; };
    // Amounts are limited to 0..1.5 and read from numbers or numeric strings: filter 2 becomes
    // 1.5, eq -1 becomes 0, delay "0.5" becomes 0.5. true reads as 1 and null as 0. An amounts
    // value that is not an object, and unknown format or version texts, are ignored without
    // failing.
    const Case cases[] {
        { "{}",     "Untitled", { d, d, d, d, d, d, d, d, d } },
        { "[1, 2]", "Untitled", { d, d, d, d, d, d, d, d, d } },
        { R"({"name": "R", "amounts": {"filter": 2, "eq": -1, "delay": "0.5"}})", "R", { 1.5f, 0.0f, 0.5f, d, d, d, d, d, d } },
        { R"({"amounts": 3})",                 "Untitled", { d, d, d, d, d, d, d, d, d } },
        { R"({"amounts": [0, 0]})",            "Untitled", { d, d, d, d, d, d, d, d, d } },
        { R"({"amounts": {"reverb": true, "width": null, "noise": 0.25, "pitch": 1.25}})", "Untitled", { d, d, d, 1.0f, 0.0f, 0.25f, d, d, 1.25f } },
        // Too large for a float: limited like any other number; a NaN counts as missing.
        { R"({"amounts": {"filter": 1e39, "eq": -1e39, "delay": "inf", "reverb": -1e999, "width": "nan"}})", "Untitled", { 1.5f, 0.0f, 1.5f, 0.0f, d, d, d, d, d } },
        { R"({"format": "Something else", "version": "x", "amounts": {"drive": 0.75}})", "Untitled", { d, d, d, d, d, d, d, 0.75f, d } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        auto preset = makeUserPreset ("Before");
        ASSERT_TRUE (parseUserPreset (c.text, preset));
        EXPECT_EQ (preset.name, c.name);
        EXPECT_EQ (preset.genre, "Classic");
        expectSameSound (preset.sound, makeDefaultSound());

        for (size_t i = 0; i < numEffects; ++i)
            EXPECT_EQ (preset.amounts.values[i], c.amounts[i]) << effectIds[i];
    }
}

// The writer puts exactly ten top-level keys in a fixed order, with a format text and integer
// version 1, over several lines. Amounts are keyed by effect id in effect order. Parsing the text
// back gives the same name, genre, sound and amounts.
TEST (UserPresetDocument, WriterGivesTheDocumentAndRoundTrips)
{
    const auto original = makeUserPreset ("My Rise");
    const auto text = serialiseUserPreset (original);

    juce::var document;
    ASSERT_TRUE (juce::JSON::parse (text, document).wasOk());
    auto* object = document.getDynamicObject();
    ASSERT_NE (object, nullptr);

    const char* keys[] { "name", "genre", "hpSlope", "delayDivision", "pingPong", "reverbDamping",
                         "macros", "amounts", "format", "version" };
    ASSERT_EQ (object->getProperties().size(), 10);

    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (object->getProperties().getName (i).toString(), keys[i]);

    EXPECT_EQ (document["format"].toString(), "Quorvel user preset");
    EXPECT_TRUE (document["version"].isInt());
    EXPECT_EQ (static_cast<int> (document["version"]), 1);
    EXPECT_TRUE (text.contains ("\n"));

    auto* amounts = document["amounts"].getDynamicObject();
    ASSERT_NE (amounts, nullptr);

    for (int i = 0; i < (int) numEffects; ++i)
        EXPECT_EQ (amounts->getProperties().getName (i).toString(), effectIds[(size_t) i]);

    UserPreset back;
    ASSERT_TRUE (parseUserPreset (text, back));
    EXPECT_EQ (back.name, original.name);
    EXPECT_EQ (back.genre, original.genre);
    expectSameSound (back.sound, original.sound);

    for (size_t i = 0; i < numEffects; ++i)
        EXPECT_EQ (back.amounts.values[i], original.amounts.values[i]) << effectIds[i];
}

// Each name from the shared list must survive the text round trip. It must become a file named
// exactly name plus .quorvel, read back from that file, and save over the same file again.
TEST (UserPresetDocument, NamesBeyondTheFirstPlaneRoundTripThroughTextAndFiles)
{
    TempFolder temp;

    for (const auto& name : quorvel::test::namesBeyondTheFirstPlane())
    {
        SCOPED_TRACE (name.toStdString());
        const auto preset = makeUserPreset (name);

        UserPreset fromText;
        ASSERT_TRUE (parseUserPreset (serialiseUserPreset (preset), fromText));
        EXPECT_EQ (fromText.name, name);

        const auto file = saveUserPresetFile (temp.folder, preset);
        EXPECT_EQ (file.getFileName(), name + ".quorvel");

        UserPreset fromFile;
        ASSERT_TRUE (readUserPresetFile (file, fromFile));
        EXPECT_EQ (fromFile.name, name);

        // Saved again under the name it came back with: the same file, no second one.
        EXPECT_EQ (saveUserPresetFile (temp.folder, fromFile).getFullPathName(), file.getFullPathName());
    }

    EXPECT_EQ (listUserPresetFiles (temp.folder).size(), quorvel::test::namesBeyondTheFirstPlane().size());

    // A hand-written pair, in either letter case, reads as the one character it encodes.
    UserPreset handWritten;
    // The escaped pair uses lower-case hex in the first escape and upper-case in the second, and
    // must give the first name of the list.
    ASSERT_TRUE (parseUserPreset (R"({"name": "Rocket \ud83d\uDE80"})", handWritten));
    EXPECT_EQ (handWritten.name, quorvel::test::namesBeyondTheFirstPlane()[0]);
}

// Rise and " Rise " trim to the same file name, so the second save replaces the first and the
// stored name keeps its spaces.
TEST (UserPresetFiles, SaveTwiceUnderOneNameKeepsOneFileWithTheSecondContent)
{
    TempFolder temp;
    const auto folder = temp.folder.getChildFile ("new/Presets");

    const auto first = saveUserPresetFile (folder, makeUserPreset ("Rise", 0.1f));
    const auto second = saveUserPresetFile (folder, makeUserPreset (" Rise ", 0.3f));
    ASSERT_NE (first, juce::File());
    EXPECT_EQ (first, second);
    EXPECT_EQ (fileNames (listUserPresetFiles (folder)).joinIntoString ("|"), "Rise.quorvel");

    UserPreset read;
    ASSERT_TRUE (readUserPresetFile (second, read));
    EXPECT_EQ (read.name, " Rise ");
    EXPECT_EQ (read.amounts.values[0], 0.3f);

    // Written with carriage returns and line feeds, as the files always were.
    EXPECT_TRUE (second.loadFileAsString().contains ("\r\n"));
    // After normalising line endings, the file is exactly the serialised text of the second
    // preset.
    EXPECT_EQ (second.loadFileAsString().replace ("\r\n", "\n"),
               serialiseUserPreset (makeUserPreset (" Rise ", 0.3f)).replace ("\r\n", "\n"));
}

// Saving returns the empty File when the folder cannot be made, because its parent is a regular
// file, or when the folder is the empty File.
TEST (UserPresetFiles, SavingFailsWhereNoFolderCanBeMade)
{
    TempFolder temp;
    const auto blocker = temp.folder.getChildFile ("file");
    blocker.replaceWithText ("x");

    EXPECT_EQ (saveUserPresetFile (blocker.getChildFile ("Presets"), makeUserPreset ("Rise")), juce::File());
    EXPECT_EQ (saveUserPresetFile (juce::File(), makeUserPreset ("Rise")), juce::File());

    // A folder (with something in it) where the file should go cannot be replaced.
    temp.folder.getChildFile ("Rise.quorvel").getChildFile ("inside").create();
    EXPECT_EQ (saveUserPresetFile (temp.folder, makeUserPreset ("Rise")), juce::File());
}

// Reading refuses each of these: 100000 levels of nesting, a document of over two million
// characters, a cut document, a folder, a missing file and the empty File. Each time the preset is
// left unchanged.
TEST (UserPresetFiles, ReadingRefusesMissingFoldersBombsAndHugeFiles)
{
    TempFolder temp;
    auto preset = makeUserPreset ("Kept");

    const auto bomb = temp.folder.getChildFile ("Bomb.quorvel");
    bomb.replaceWithText (juce::String::repeatedString ("[", 100000) + juce::String::repeatedString ("]", 100000));
    const auto huge = temp.folder.getChildFile ("Huge.quorvel");
    huge.replaceWithText ("{\"name\": \"" + juce::String::repeatedString ("x", 2 * 1024 * 1024) + "\"}");
    const auto bad = temp.folder.getChildFile ("Bad.quorvel");
    bad.replaceWithText ("{\"name\": ");

    for (const auto& file : { bomb, huge, bad, temp.folder, temp.folder.getChildFile ("None.quorvel"), juce::File() })
    {
        SCOPED_TRACE (file.getFullPathName());
        EXPECT_FALSE (readUserPresetFile (file, preset));
        EXPECT_EQ (preset.name, "Kept");
    }

    // parseUserPreset refuses the deep nesting by itself, not only through the file reader.
    EXPECT_FALSE (parseUserPreset (bomb.loadFileAsString(), preset));
    EXPECT_EQ (preset.name, "Kept");
}

// Each test gets its own user and legacy folders inside a temporary folder, neither created in
// advance. legacyFile creates the legacy folder on demand and joins names by hand so a tilde stays
// literal.
class LegacyMigration : public ::testing::Test
{
protected:
    juce::File legacyFile (const juce::String& name, const juce::String& text)
    {
        legacy.createDirectory();
        auto file = fileNamed (legacy, name);
        file.replaceWithText (text);
        return file;
    }

    TempFolder temp;
    juce::File user { temp.folder.getChildFile ("Dravok/Quorvel/Presets") };
    juce::File legacy { temp.folder.getChildFile ("Halvex/Presets") };
};

// Only Rise is migrated; the cut document, the deeply nested one, the .txt file and the folder
// named like a preset are skipped. The count returned is the number of files written.
TEST_F (LegacyMigration, CopiesReadableFilesWhereNoneExistAndNothingNewOnASecondRun)
{
    const auto rise = legacyFile ("Rise.morvpreset", R"({"name": "Old Rise", "genre": "House", "pingPong": 0.6})");
    legacyFile ("Broken.morvpreset", "{\"name\": ");
    legacyFile ("Bomb.morvpreset", juce::String::repeatedString ("{\"a\":", 100000));
    legacyFile ("Other.txt", "{}");
    legacy.getChildFile ("Folder.morvpreset").createDirectory();
    const auto riseBytes = rise.loadFileAsString();

    EXPECT_EQ (migrateLegacyPresets (user, legacy), 1);
    // The new file takes its name from the legacy file's name, not from the preset name inside it.
    EXPECT_EQ (fileNames (listUserPresetFiles (user)).joinIntoString ("|"), "Rise.quorvel");

    // Rewritten in the current form, with every default filled in.
    UserPreset migrated;
    ASSERT_TRUE (readUserPresetFile (user.getChildFile ("Rise.quorvel"), migrated));
    EXPECT_EQ (migrated.name, "Old Rise");
    EXPECT_EQ (migrated.genre, "House");
    EXPECT_EQ (migrated.sound.pingPong, 0.6f);
    EXPECT_TRUE (user.getChildFile ("Rise.quorvel").loadFileAsString().contains ("\"format\": \"Quorvel user preset\""));

    for (auto amount : migrated.amounts.values)
        EXPECT_EQ (amount, 1.0f);

    // A second run finds the target present and copies nothing; the legacy file is read but never
    // changed.
    EXPECT_EQ (migrateLegacyPresets (user, legacy), 0);
    EXPECT_EQ (rise.loadFileAsString(), riseBytes);

    // A migrated file the user deleted comes back on the next run.
    user.getChildFile ("Rise.quorvel").deleteFile();
    // Migration decides by whether the target file exists, so a deleted one is written again.
    EXPECT_EQ (migrateLegacyPresets (user, legacy), 1);
    EXPECT_TRUE (user.getChildFile ("Rise.quorvel").existsAsFile());
}

TEST_F (LegacyMigration, AFileWhoseNameBeginsWithATildeIsCopiedIntoTheUserFolder)
{
    // A legacy file whose name begins with a tilde becomes ~Old.quorvel inside the user folder,
    // not a path under the home folder.
    legacyFile ("~Old.morvpreset", R"({"name": "Old", "genre": "Trance"})");

    EXPECT_EQ (migrateLegacyPresets (user, legacy), 1);
    EXPECT_EQ (fileNames (listUserPresetFiles (user)).joinIntoString ("|"), "~Old.quorvel");

    UserPreset migrated;
    ASSERT_TRUE (readUserPresetFile (fileNamed (user, "~Old.quorvel"), migrated));
    EXPECT_EQ (migrated.genre, "Trance");
    EXPECT_EQ (migrateLegacyPresets (user, legacy), 0);
}

TEST_F (LegacyMigration, NamesBeyondTheFirstPlaneComeThroughWhole)
{
    const auto names = quorvel::test::namesBeyondTheFirstPlane();

    for (const auto& name : names)
        legacyFile (name + ".morvpreset", serialiseUserPreset (makeUserPreset (name)));

    EXPECT_EQ (migrateLegacyPresets (user, legacy), names.size());

    for (const auto& name : names)
    {
        SCOPED_TRACE (name.toStdString());
        const auto migratedFile = user.getChildFile (name + ".quorvel");
        UserPreset migrated;
        ASSERT_TRUE (readUserPresetFile (migratedFile, migrated));
        EXPECT_EQ (migrated.name, name);
        // No U+FFFD replacement character may appear in the written text, so each character was
        // decoded and encoded whole.
        EXPECT_FALSE (migratedFile.loadFileAsString().contains (juce::String::charToString (0xfffd)));
    }
}

TEST_F (LegacyMigration, NeverOverwritesWhatIsAlreadyThere)
{
    // Rise.quorvel already holds the user's own file and Taken.quorvel is a folder; migration
    // counts neither and leaves both as they were.
    legacyFile ("Rise.morvpreset", R"({"name": "Legacy"})");
    legacyFile ("Taken.morvpreset", R"({"name": "Legacy"})");
    user.createDirectory();
    user.getChildFile ("Rise.quorvel").replaceWithText (R"({"name": "Mine"})");
    user.getChildFile ("Taken.quorvel").createDirectory();

    EXPECT_EQ (migrateLegacyPresets (user, legacy), 0);
    EXPECT_EQ (user.getChildFile ("Rise.quorvel").loadFileAsString(), R"({"name": "Mine"})");
    EXPECT_TRUE (user.getChildFile ("Taken.quorvel").isDirectory());
}

TEST_F (LegacyMigration, MissingLegacyFolderGivesZeroAndCreatesNothing)
{
    EXPECT_EQ (migrateLegacyPresets (user, legacy), 0);
    EXPECT_FALSE (user.exists());
    EXPECT_FALSE (legacy.exists());

    // Nothing readable to copy: the user folder is not created either.
    legacyFile ("Broken.morvpreset", "[");
    EXPECT_EQ (migrateLegacyPresets (user, legacy), 0);
    EXPECT_FALSE (user.exists());

    legacyFile ("Rise.morvpreset", "{}");
    EXPECT_EQ (migrateLegacyPresets (juce::File(), legacy), 0);
    EXPECT_EQ (migrateLegacyPresets (user, juce::File()), 0);
    EXPECT_FALSE (user.exists());
}
