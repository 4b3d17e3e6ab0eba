#pragma once

/*  Registry of the images that the snapshot tool writes as PNG files.

    Each .cpp file in this folder becomes part of the tool, so a control adds its own snapshots by
    adding a file with a static registrar, for example:

        static const snapshots::Registrar meter { "meter-idle", [] { ...; return image; } };
        static const snapshots::ThemeRegistrar knobs { "knob", [] (const GenreTheme& theme) { ... } };

    A ThemeRegistrar makes one snapshot per theme, named "<prefix>-<theme>" ("knob-drum-and-bass").
    The render functions run later, in the tool's main, with JUCE's GUI initialised.
*/

#include "editor/GenreTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace snapshots
{

using Render = std::function<juce::Image()>;
using ThemedRender = std::function<juce::Image (const GenreTheme&)>;

struct Snapshot
{
    juce::String name;
    Render render;
};

/** Every registered snapshot, in registration order. */
std::vector<Snapshot>& getRegistry();

/** Lower-case file name for a snapshot or theme name: "Drum & Bass" gives "drum-and-bass". */
juce::String toFileName (const juce::String& name);

struct Registrar
{
    Registrar (const juce::String& name, Render render);
};

struct ThemeRegistrar
{
    ThemeRegistrar (const juce::String& prefix, ThemedRender render);
};

} // namespace snapshots
