#pragma once

/*  Real windows for the few tests that need one (keyboard focus, popup menus, dialogs). They need
    an X display: CTest runs each of them on an Xvfb of its own (tests/support/private-display.sh),
    and such tests skip themselves without one (QUORVEL_REQUIRE_DISPLAY). */

#include "editor/tests/support/XWindowTesting.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace testgui
{

/** Shows a component as a top-level window for the lifetime of this object, with X errors made
    harmless first (ignoreXErrors). */
class ScopedDesktopWindow
{
public:
    explicit ScopedDesktopWindow (juce::Component& c) : component (c)
    {
        ignoreXErrors();
        component.setOpaque (true);
        component.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        component.setVisible (true);
    }

    ~ScopedDesktopWindow()
    {
        component.removeFromDesktop();
    }

    juce::ComponentPeer* getPeer() const { return component.getPeer(); }

private:
    juce::Component& component;
    JUCE_DECLARE_NON_COPYABLE (ScopedDesktopWindow)
};

} // namespace testgui
