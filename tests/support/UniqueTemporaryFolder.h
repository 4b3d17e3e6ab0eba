#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace quorvel::test
{
/** Creates a new, empty folder under the system's temporary folder, named after the prefix and a
    random number, and returns it. The folder is made by this call alone: a name that already
    exists is never taken, even when another process picked the same one in the same instant
    (checking first and creating afterwards would let two test processes share a folder). Ends
    the process if no folder can be made there at all.

    Not thread-safe (it draws from JUCE's system random generator).
*/
inline juce::File createUniqueTemporaryFolder (const juce::String& prefix)
{
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);

    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto folder = temp.getChildFile (
            prefix + "-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));

        // create_directory is true only for the call that made the folder.
        std::error_code error;
        if (std::filesystem::create_directory (folder.getFullPathName().toStdString(), error))
            return folder;

        if (error)
        {
            std::fprintf (stderr, "cannot create a temporary folder in %s: %s\n",
                          temp.getFullPathName().toRawUTF8(), error.message().c_str());
            std::abort();
        }
    }

    std::fprintf (stderr, "no unused temporary folder name found for %s\n", prefix.toRawUTF8());
    std::abort();
}
} // namespace quorvel::test
