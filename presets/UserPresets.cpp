/*
 * Stores user presets as JSON files in a folder that the caller passes in. A save builds
 * presetToVar's object, adds an "amounts" object and a format tag, and writes it through
 * replaceWithText under a name made from the preset name. A read loads the file with
 * loadTextFileWithLimit, parses it with parseJsonWithLimits and rebuilds the record through
 * presetFromVar. Migration reads each legacy file with that same reader and writes it again under
 * the user extension.
 */
#include "presets/UserPresets.h"

#include "presets/JsonLimits.h"
#include "presets/PresetJson.h"

namespace
{
const char* const userExtension = ".quorvel";
const char* const legacyExtension = ".morvpreset";

bool writeDocument (const juce::File& target, const UserPreset& preset)
{
    // replaceWithText writes a hidden temporary file beside the target and moves it over.
    return target.replaceWithText (serialiseUserPreset (preset));
}

/** The file of that name directly inside folder. getChildFile alone takes a name that begins
    with "~" for a home folder on Linux ("~Rise.quorvel" for the home of a user of that name, or
    else a path relative to the working folder); behind "./" every file name stays in folder. */
juce::File fileInFolder (const juce::File& folder, const juce::String& fileName)
{
    return folder.getChildFile ("./" + fileName);
}

// Example: 2.0 gives 1.5 and an infinity gives 1.5, a missing key or NaN gives 1.0, and a JSON
// null gives 0.
float readAmount (const juce::var& amounts, const char* id)
{
    return juce::jlimit (0.0f, 1.5f, readFloatMember (amounts, id).value_or (1.0f));
}
} // namespace

juce::File getAppDataFolder()
{
   #if ! JUCE_WINDOWS
    // JUCE builds this folder as "~/.config"; without a home folder that would start at the
    // filesystem root.
    if (juce::File::getSpecialLocation (juce::File::userHomeDirectory) == juce::File())
        return {};
   #endif

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::File userPresetFolderIn (const juce::File& appData)
{
    // An empty appData is passed on as empty, so every caller sees "no folder".
    if (appData == juce::File())
        return {};

    return appData.getChildFile ("Dravok").getChildFile ("Quorvel").getChildFile ("Presets");
}

juce::File legacyPresetFolderIn (const juce::File& appData)
{
    if (appData == juce::File())
        return {};

    return appData.getChildFile ("Halvex").getChildFile ("Presets");
}

juce::File getUserPresetFolder()
{
    return userPresetFolderIn (getAppDataFolder());
}

juce::File getLegacyPresetFolder()
{
    return legacyPresetFolderIn (getAppDataFolder());
}

juce::String presetFileNameFor (const juce::String& name)
{
    // Example: "   " trims to nothing and gives "Untitled".
    const auto legal = juce::File::createLegalFileName (name.trim());
    return legal.isEmpty() ? juce::String ("Untitled") : legal;
}

int compareUserPresetFiles (const juce::File& a, const juce::File& b)
{
    return a.getFileNameWithoutExtension().compareNatural (b.getFileNameWithoutExtension(), false);
}

juce::Array<juce::File> listUserPresetFiles (const juce::File& folder)
{
    if (folder == juce::File() || ! folder.isDirectory())
        return {};

    // The search takes only files directly inside the folder that match the extension wildcard; it
    // does not descend into subfolders.
    auto files = folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + userExtension);

    if (files.size() > 1)
    {
        // Adapts compareUserPresetFiles to the compareElements form that juce::Array::sort takes.
        struct Order
        {
            static int compareElements (const juce::File& a, const juce::File& b)
            {
                return compareUserPresetFiles (a, b);
            }
        };

        Order order;
        files.sort (order);
    }

    return files;
}

bool parseUserPreset (const juce::String& text, UserPreset& out)
{
    // out is written only after this check, so a failed parse cannot leave it half filled.
    juce::var root;

    // An empty text parses without error to a void value: not a document either.
    if (parseJsonWithLimits (text, root).failed() || ! (root.isObject() || root.isArray()))
        return false;

    // An array root passes the check above but has no members, so it reads as the default preset
    // with every amount 1.0.
    auto preset = presetFromVar (root);
    out.name = preset.name;
    out.genre = preset.genre;
    out.sound = preset.sound;

    juce::var amounts;

    // amounts stays void when the root is an array, and readFloatMember finds nothing in a void
    // value.
    if (auto* object = root.getDynamicObject())
        amounts = object->getProperty ("amounts");

    // Every effect slot is overwritten, so no amount from an earlier value of out survives.
    for (size_t i = 0; i < numEffects; ++i)
        out.amounts.values[i] = readAmount (amounts, effectIds[i]);

    return true;
}

juce::String serialiseUserPreset (const UserPreset& preset)
{
    auto document = presetToVar (preset.name, preset.genre, preset.sound);

    juce::DynamicObject::Ptr amounts (new juce::DynamicObject());

    for (size_t i = 0; i < numEffects; ++i)
        amounts->setProperty (effectIds[i], static_cast<double> (preset.amounts.values[i]));

    // presetToVar always returns a DynamicObject, so this pointer is not null.
    auto* object = document.getDynamicObject();
    object->setProperty ("amounts", juce::var (amounts.get()));
    object->setProperty ("format", "Quorvel user preset");
    object->setProperty ("version", 1);

    // Multi-line output, with numbers written to at most 15 decimal places.
    return juce::JSON::toString (document, false, 15);
}

bool readUserPresetFile (const juce::File& file, UserPreset& out)
{
    // This is checked first, so a folder or a missing path fails without opening a stream.
    if (file == juce::File() || ! file.existsAsFile())
        return false;

    juce::String text;
    // The text is parsed only when the limited load returned it whole.
    return loadTextFileWithLimit (file, text) && parseUserPreset (text, out);
}

juce::File saveUserPresetFile (const juce::File& folder, const UserPreset& preset)
{
    // createDirectory also succeeds when the folder already exists.
    if (folder == juce::File() || folder.createDirectory().failed())
        return {};

    // The name comes from the preset, so "Rise" and " Rise " share Rise.quorvel, and saving one
    // replaces the other.
    const auto target = fileInFolder (folder, presetFileNameFor (preset.name) + userExtension);
    return writeDocument (target, preset) ? target : juce::File();
}

int migrateLegacyPresets (const juce::File& userFolder, const juce::File& legacyFolder)
{
    if (userFolder == juce::File() || legacyFolder == juce::File() || ! legacyFolder.isDirectory())
        return 0;

    int count = 0;

    for (const auto& legacyFile : legacyFolder.findChildFiles (juce::File::findFiles, false,
                                                                juce::String ("*") + legacyExtension))
    {
        // The target keeps the legacy file's own name, not the preset name stored inside it.
        const auto target = fileInFolder (userFolder, legacyFile.getFileNameWithoutExtension() + userExtension);

        // An existing file is never overwritten, so running the migration again copies only new
        // legacy files and keeps the user's edits.
        if (target.exists())
            continue;

        UserPreset preset;

        if (! readUserPresetFile (legacyFile, preset))
            continue;

        // The folder is created only when there is a preset to write, so a legacy folder with
        // nothing readable leaves no empty user folder behind.
        if (userFolder.createDirectory().wasOk() && writeDocument (target, preset))
            ++count;
    }

    return count;
}
