#pragma once

/*  Real windows for the few tests that need one (keyboard focus, popup menus, dialogs). They need
    an X display: CTest runs each of them on an Xvfb of its own (tests/support/private-display.sh),
    and such tests skip themselves without one (QUORVEL_SKIP_WITHOUT_DISPLAY).

    JUCE installs its X error handler only in a standalone application, and Xlib's default handler
    ends the process on any error (a bare Xvfb lacks some window-manager atoms that JUCE sets), so
    the first window a test opens installs a handler that ignores X errors. */

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace testgui
{

inline bool hasDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

#define QUORVEL_SKIP_WITHOUT_DISPLAY() \
    if (! testgui::hasDisplay()) GTEST_SKIP() << "needs an X display (tests/support/private-display.sh starts one; is Xvfb installed?)"

/** Makes X errors harmless for the rest of the process (once; Linux only). libX11 is opened at
    run time as JUCE itself does, so tests neither include nor link it. */
inline void ignoreXErrors()
{
   #if JUCE_LINUX || JUCE_BSD
    static const bool installed = []
    {
        using Handler = int (*) (void*, void*);
        using SetHandler = Handler (*) (Handler);

        static juce::DynamicLibrary x11;
        if (! x11.open ("libX11.so.6"))
            return false;

        if (auto* setHandler = reinterpret_cast<SetHandler> (x11.getFunction ("XSetErrorHandler")))
            setHandler ([] (void*, void*) { return 0; });

        return true;
    }();
    juce::ignoreUnused (installed);
   #endif
}

/** Shows a component as a top-level window for the lifetime of this object. */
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
