#pragma once

/*  For tests that open real windows, menus and dialogs: they need an X server (CTest runs each of
    them on an Xvfb of its own, tests/support/private-display.sh) and pump JUCE's message queue
    themselves. */

#include "tests/support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>
#include <cstdlib>

namespace testgui
{
using quorvel::test::pumpMessages;
using quorvel::test::pumpUntil;

inline bool hasDisplay()
{
    const char* display = std::getenv ("DISPLAY");
    return display != nullptr && *display != 0;
}

/** Connects JUCE to the X server, then replaces its X error handler by one that ignores every
    error. Outside a standalone application JUCE installs none, and Xlib's default handler ends
    the process on any error: a bare Xvfb lacks some window-manager atoms that JUCE sets, and a
    window torn down while the server still sends events for it must not end the run either.
    libX11 is the one JUCE loaded itself, so tests neither include nor link it. */
inline void ignoreXErrors()
{
    juce::Desktop::getInstance().getDisplays();

    using ErrorHandler = int (*) (void*, void*);
    using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

    if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD))
        if (auto* set = reinterpret_cast<SetErrorHandler> (dlsym (x11, "XSetErrorHandler")))
            set ([] (void*, void*) { return 0; });
}

/** The top-level windows of a type currently on the desktop. */
template <typename WindowType>
juce::Array<WindowType*> desktopWindows()
{
    juce::Array<WindowType*> found;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* w = dynamic_cast<WindowType*> (desktop.getComponent (i)))
            found.add (w);

    return found;
}

} // namespace testgui

#define QUORVEL_REQUIRE_DISPLAY() \
    if (! testgui::hasDisplay()) GTEST_SKIP() << "needs an X server (tests/support/private-display.sh starts one; is Xvfb installed?)"
