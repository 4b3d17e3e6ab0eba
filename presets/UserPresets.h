#pragma once

#include "engine/PresetRecords.h"

#include <juce_core/juce_core.h>

/** The user's own presets: the user preset document, the per-user folder of ".quorvel" files,
    and the one-way copy of ".morvpreset" files from the legacy folder.

    Free functions without state, for the message thread (or wherever the plug-in state is saved
    and restored); no locks. Every function that touches files takes its folder as an argument,
    so callers (and tests) choose where it works. An empty juce::File as a folder means "no
    folder": nothing is listed, saved or migrated.
*/

/** The per-user application-data folder's Dravok/Quorvel/Presets, not created; the empty
    juce::File when the application-data folder cannot be determined. */
juce::File getUserPresetFolder();

/** The per-user application-data folder's Halvex/Presets; the empty juce::File when the
    application-data folder cannot be determined. */
juce::File getLegacyPresetFolder();

/** The per-user application-data folder (JUCE's userApplicationDataDirectory), or the empty
    juce::File when it cannot be determined (on Linux: no home folder). */
juce::File getAppDataFolder();

/** appData's Dravok/Quorvel/Presets, or the empty juce::File when appData is empty. */
juce::File userPresetFolderIn (const juce::File& appData);

/** appData's Halvex/Presets, or the empty juce::File when appData is empty. */
juce::File legacyPresetFolderIn (const juce::File& appData);

/** The file name (without extension) for a preset name: trimmed, made a legal file name,
    "Untitled" when nothing is left. */
juce::String presetFileNameFor (const juce::String& name);

/** Sort order of user preset files by name without extension, natural and ignoring case
    ("Rise 2" before "Rise 10"); negative when a comes first. */
int compareUserPresetFiles (const juce::File& a, const juce::File& b);

/** The ".quorvel" files directly inside folder (hidden ones included, folders never), sorted by
    compareUserPresetFiles; empty when the folder does not exist. */
juce::Array<juce::File> listUserPresetFiles (const juce::File& folder);

/** Reads a user preset document: the preset object's keys plus "amounts" (each limited to
    0..1.5, an infinity included; 1.0 when missing or NaN). Returns false, leaving out unchanged, for text that
    is not a JSON object or array, or that is over the JSON limits (see JsonLimits.h). */
bool parseUserPreset (const juce::String& text, UserPreset& out);

/** The user preset document: the preset object, then "amounts", "format" ("Quorvel user
    preset") and "version" (1), as JUCE's multi-line JSON text. */
juce::String serialiseUserPreset (const UserPreset& preset);

/** Reads a user preset file (at most JsonLimits::maxTextBytes); false, leaving out unchanged,
    when there is no such file or it cannot be read or parsed. */
bool readUserPresetFile (const juce::File& file, UserPreset& out);

/** Writes the preset to folder/<presetFileNameFor (name)>.quorvel, creating the folder and
    replacing any file of that name. Returns the file written, or the empty juce::File when the
    folder is empty or cannot be created or the file cannot be written. */
juce::File saveUserPresetFile (const juce::File& folder, const UserPreset& preset);

/** Copies every readable legacy ".morvpreset" file of legacyFolder into userFolder as
    "<same name>.quorvel", rewritten in the current form, wherever nothing of that name exists
    yet. Legacy files are never changed. Returns the number copied; every failure is skipped. */
int migrateLegacyPresets (const juce::File& userFolder, const juce::File& legacyFolder);
