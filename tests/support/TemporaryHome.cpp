// Add this file to a test executable whose tests construct the processor: it points HOME at a
// fresh temporary folder for the whole run, so that the user preset folder and the legacy preset
// folder (under ~/.config) never touch the real user's files. The folder is removed at the end.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

namespace
{
class TemporaryHome final : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (const char* home = std::getenv ("HOME"))
            previousHome = home;

        if (const char* config = std::getenv ("XDG_CONFIG_HOME"))
            previousConfigHome = config;

        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getNonexistentChildFile ("quorvel-test-home", {}, false);
        ASSERT_TRUE (folder.createDirectory().wasOk());

        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        unsetenv ("XDG_CONFIG_HOME");
    }

    void TearDown() override
    {
        folder.deleteRecursively();

        if (previousHome.empty()) unsetenv ("HOME");
        else setenv ("HOME", previousHome.c_str(), 1);

        if (! previousConfigHome.empty())
            setenv ("XDG_CONFIG_HOME", previousConfigHome.c_str(), 1);
    }

private:
    juce::File folder;
    std::string previousHome, previousConfigHome;
};

[[maybe_unused]] const auto* const temporaryHome = ::testing::AddGlobalTestEnvironment (new TemporaryHome());
} // namespace
