// The INTENSITY knob on the canvas background, at its editor bounds: at 0, 50 and 100 %, in ramp
// mode, and at 65 % in every theme.

#include "editor/IntensityKnob.h"
#include "editor/tests/StandInParameters.h"
#include "editor/tests/snapshots/Snapshots.h"
#include "editor/tests/support/ComponentImages.h"
#include "editor/tests/support/ThemedCanvas.h"

namespace
{

const juce::Rectangle<int> knobBounds { 195, 44, 210, 210 };

juce::Image knobOnCanvas (const GenreTheme& theme, float value, bool rampMode = false, float rampValue = 0.0f)
{
    morv::test::StandInProcessor processor { morv::test::intensityLayout() };
    auto& intensity = *processor.tree.getParameter ("intensity");
    intensity.setValueNotifyingHost (value);

    testgui::ThemedCanvas canvas { theme };
    canvas.glowArea = knobBounds.toFloat();
    canvas.glowLevel = rampMode ? rampValue : value;

    morv::IntensityKnob knob { intensity };
    knob.theme = &theme;
    knob.rampMode = rampMode;
    knob.rampValue = rampValue;
    knob.setBounds (knobBounds);
    canvas.addAndMakeVisible (knob);

    // The knob with a margin of canvas around it, at twice the size for a closer look.
    const auto image = testgui::render (canvas, {}, 2.0f);
    return image.getClippedImage ((knobBounds.expanded (10) * 2).getIntersection (image.getBounds()));
}



const snapshots::Registrar at0 { "knob-0", [] { return knobOnCanvas (findTheme ("Classic"), 0.0f); } };
const snapshots::Registrar at50 { "knob-50", [] { return knobOnCanvas (findTheme ("Classic"), 0.5f); } };
const snapshots::Registrar at100 { "knob-100", [] { return knobOnCanvas (findTheme ("Classic"), 1.0f); } };
const snapshots::Registrar ramp { "knob-ramp-37", [] { return knobOnCanvas (findTheme ("Classic"), 0.8f, true, 0.37f); } };
const snapshots::ThemeRegistrar themed { "knob", [] (const GenreTheme& theme) { return knobOnCanvas (theme, 0.65f); } };

} // namespace
