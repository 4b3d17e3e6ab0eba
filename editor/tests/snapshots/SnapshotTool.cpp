// Writes every registered snapshot as a PNG file, so a person can look at the rendered controls.
//
//   quorvel_snapshots <output folder> [name filter]
//
// Exits with 1 when a snapshot renders no image or cannot be written, or when JUCE reports an
// assertion while rendering (test builds log assertions through juce::Logger).

#include "editor/tests/snapshots/Snapshots.h"
#include "editor/tests/support/ComponentImages.h"

#include <iostream>

namespace snapshots
{

// A function-local static is constructed on first use, so registrars in other files' static
// initialisers can add to it whatever order those files initialise in.
std::vector<Snapshot>& getRegistry()
{
    static std::vector<Snapshot> registry;
    return registry;
}

// For example, "Drum & Bass" becomes "drum & bass", then "drum and bass", and then
// "drum-and-bass".
juce::String toFileName (const juce::String& name)
{
    return name.toLowerCase()
               .replace ("&", "and")
               .retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789 -_")
               .trim()
               .replace (" ", "-")
               .replace ("--", "-");
}

Registrar::Registrar (const juce::String& name, Render render)
{
    getRegistry().push_back ({ name, std::move (render) });
}

// Each lambda captures the theme's address, so the themes from getThemes must stay in place until
// main runs the renders.
ThemeRegistrar::ThemeRegistrar (const juce::String& prefix, ThemedRender render)
{
    for (const auto& theme : getThemes())
    {
        const auto* t = &theme;
        getRegistry().push_back ({ prefix + "-" + toFileName (theme.name), [t, render] { return render (*t); } });
    }
}

} // namespace snapshots

namespace
{
// Echoes every log message to stderr and counts those containing JUCE's assertion text.
class AssertionCountingLogger final : public juce::Logger
{
public:
    int assertions = 0;

protected:
    void logMessage (const juce::String& message) override
    {
        if (message.contains ("JUCE Assertion failure"))
            ++assertions;

        std::cerr << message << std::endl;
    }
};
} // namespace

int main (int argc, char* argv[])
{
    // Exit code 2 is for a usage error, which keeps it apart from render or write failures (exit
    // code 1).
    if (argc < 2)
    {
        std::cerr << "usage: quorvel_snapshots <output folder> [name filter]\n";
        return 2;
    }

    // The registrars only stored lambdas, so the GUI can be initialised here, before any of them
    // renders.
    const juce::ScopedJuceInitialiser_GUI gui;
    AssertionCountingLogger logger;
    juce::Logger::setCurrentLogger (&logger);

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const juce::String filter = argc > 2 ? argv[2] : "";
    int written = 0, failed = 0;

    for (const auto& snapshot : snapshots::getRegistry())
    {
        // The filter is a case-sensitive substring test on the registered name, not on the file
        // name.
        if (filter.isNotEmpty() && ! snapshot.name.contains (filter))
            continue;

        const auto image = snapshot.render();
        const auto file = folder.getChildFile (snapshots::toFileName (snapshot.name) + ".png");

        if (! image.isValid() || ! testgui::writePng (image, file))
        {
            std::cerr << "FAILED " << snapshot.name << '\n';
            ++failed;
            continue;
        }

        std::cout << file.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")\n";
        ++written;
    }

    // Detaches the logger before it goes out of scope at the end of main.
    juce::Logger::setCurrentLogger (nullptr);
    std::cout << "snapshots: " << written << " written, " << failed << " not written, "
              << logger.assertions << " JUCE assertions\n";
    // A filter that matches nothing writes no file and so also exits with 1.
    return failed == 0 && written > 0 && logger.assertions == 0 ? 0 : 1;
}
