#pragma once

#include "tests/support/UniqueTemporaryFolder.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

namespace quorvel::test
{
/** Points HOME at a fresh temporary folder for as long as it lives, so that the user preset
    folder and the legacy migration under ~/.config never touch the real user's files. On
    destruction HOME and XDG_CONFIG_HOME get their previous values back (HOME is unset again if
    it had none) and the folder is deleted.

    Not thread-safe: create it before anything that reads the environment (the processor's
    constructor does).
*/
class ScopedTemporaryHome
{
public:
    explicit ScopedTemporaryHome (const char* folderPrefix = "quorvel-test-home")
    {
        if (const char* home = std::getenv ("HOME"))
            previousHome = home, hadHome = true;

        if (const char* config = std::getenv ("XDG_CONFIG_HOME"))
            previousConfigHome = config;

        folder = createUniqueTemporaryFolder (folderPrefix);

        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        unsetenv ("XDG_CONFIG_HOME");
    }

    ~ScopedTemporaryHome()
    {
        folder.deleteRecursively();

        if (hadHome)
            setenv ("HOME", previousHome.c_str(), 1);
        else
            unsetenv ("HOME");

        if (! previousConfigHome.empty())
            setenv ("XDG_CONFIG_HOME", previousConfigHome.c_str(), 1);
    }

    ScopedTemporaryHome (const ScopedTemporaryHome&) = delete;
    ScopedTemporaryHome& operator= (const ScopedTemporaryHome&) = delete;

    /** The folder HOME points at. */
    const juce::File& getFolder() const noexcept { return folder; }

private:
    juce::File folder;
    std::string previousHome, previousConfigHome;
    bool hadHome = false;
};
} // namespace quorvel::test
