#pragma once

/*  Small helpers for tests and snapshots of the assembled editor. */

#include "tests/support/ScopedTemporaryHome.h"

#include <juce_gui_basics/juce_gui_basics.h>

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
        if (configIsAFile)
            home.getFolder().getChildFile (".config").replaceWithText ("not a folder");
    }

private:
    quorvel::test::ScopedTemporaryHome home { "quorvel-scratch-home" };
};

} // namespace testgui
