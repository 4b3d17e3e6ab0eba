#pragma once

/*  Small helpers for tests and snapshots of the assembled editor. */

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <string>

namespace testgui
{

/** The first component of a type below root, depth first. */
template <typename ComponentType>
ComponentType* findChild (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (auto* match = dynamic_cast<ComponentType*> (child))
            return match;

        if (auto* match = findChild<ComponentType> (*child))
            return match;
    }

    return nullptr;
}

/** The first button below root whose text is text. */
inline juce::Button* findButton (juce::Component& root, const juce::String& text)
{
    for (auto* child : root.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
            return button;

        if (auto* match = findButton (*child, text))
            return match;
    }

    return nullptr;
}

/** Points HOME at a fresh scratch folder while it lives, so a processor built meanwhile keeps its
    preset folders there. With configIsAFile, "~/.config" is a plain file: no preset folder can
    be created below it. */
class ScopedHome
{
public:
    explicit ScopedHome (bool configIsAFile = false)
    {
        if (const char* home = std::getenv ("HOME"))
            previous = home;

        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getNonexistentChildFile ("quorvel-scratch-home", {}, false);
        folder.createDirectory();

        if (configIsAFile)
            folder.getChildFile (".config").replaceWithText ("not a folder");

        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedHome()
    {
        setenv ("HOME", previous.c_str(), 1);
        folder.deleteRecursively();
    }

private:
    juce::File folder;
    std::string previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedHome)
};

} // namespace testgui
