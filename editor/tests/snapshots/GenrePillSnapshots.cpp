// The genre pill at its editor bounds over the canvas, in every theme, and with a name too wide
// for its text box.

#include "editor/GenrePill.h"
#include "editor/tests/snapshots/Snapshots.h"
#include "editor/tests/support/ComponentImages.h"
#include "editor/tests/support/ThemedCanvas.h"
#include "processor/HalvexAudioProcessor.h"
#include "tests/support/ScopedTemporaryHome.h"

namespace
{
juce::Image pillOnCanvas (const GenreTheme& theme)
{
    // HOME points at a scratch folder while the processor exists, so the tool never reads or
    // migrates the real user's presets.
    quorvel::test::ScopedTemporaryHome home { "quorvel-snapshot-home" };
    HalvexAudioProcessor processor;

    testgui::ThemedCanvas canvas { findTheme (theme.name) };
    morv::GenrePill pill { processor };
    pill.theme = &theme;
    pill.setBounds (352, 14, 138, 26);
    canvas.addAndMakeVisible (pill);

    const auto image = testgui::render (canvas, {}, 3.0f);
    return image.getClippedImage (juce::Rectangle<int> (342, 6, 158, 42) * 3);
}

const snapshots::ThemeRegistrar themed { "genre-pill", [] (const GenreTheme& theme) { return pillOnCanvas (theme); } };

const snapshots::Registrar longName { "genre-pill-long-name", []
{
    const auto& classic = findTheme ("Classic");
    const GenreTheme wide { "Progressive Melodic Breaks", classic.tagline, classic.c0, classic.c1, classic.c2,
                            classic.c3, classic.c4, classic.c5, classic.c6, classic.c7, classic.c8,
                            classic.c10, classic.c11, classic.styleA, classic.styleB };
    return pillOnCanvas (wide);
} };

} // namespace
