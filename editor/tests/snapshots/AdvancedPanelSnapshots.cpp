// The ADVANCED panel at its editor bounds over the canvas, with amounts that show every kind of
// value text: off, low, 100 %, just above 100 % and the maximum.

#include "editor/AdvancedPanel.h"
#include "editor/tests/StandInParameters.h"
#include "editor/tests/snapshots/Snapshots.h"
#include "editor/tests/support/ComponentImages.h"
#include "editor/tests/support/ThemedCanvas.h"

namespace
{

juce::Image panelOnCanvas (const GenreTheme& theme)
{
    const float amounts[] { 1.0f, 0.0f, 0.01f, 1.01f, 1.5f, 0.5f, 1.25f, 0.0f, 0.87f };
    morv::test::StandInProcessor processor { morv::test::amountLayout ({}, 1) };

    for (int i = 0; i < 9; ++i)
        morv::test::setParameter (processor.tree, "amt_" + morv::test::effectIds[i], amounts[i]);

    testgui::ThemedCanvas canvas { theme };
    morv::AdvancedPanel panel { processor.tree };
    panel.theme = &theme;
    panel.setBounds (198, 44, 386, 222);
    canvas.addAndMakeVisible (panel);

    const auto image = testgui::render (canvas, {}, 2.0f);
    return image.getClippedImage (juce::Rectangle<int> (188, 34, 406, 242) * 2);
}

const snapshots::ThemeRegistrar themed { "advanced-panel", [] (const GenreTheme& theme) { return panelOnCanvas (theme); } };

} // namespace
