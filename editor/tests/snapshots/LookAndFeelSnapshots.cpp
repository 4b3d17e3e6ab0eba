// One gallery per theme: the stock controls in their states, drawn by MorvLookAndFeel on the
// canvas background, plus the canvas alone at the two ends of the glow.

#include "editor/tests/snapshots/Snapshots.h"
#include "editor/tests/support/ComponentImages.h"
#include "editor/tests/support/ThemedCanvas.h"

#include <memory>

namespace
{

const juce::Rectangle<float> knobArea { 195.0f, 44.0f, 210.0f, 210.0f };

// Builds a fixed layout of stock buttons, toggles, combo boxes and sliders on a themed canvas,
// keeps them alive in controls, and renders the canvas with them at twice its size.
class Gallery
{
public:
    explicit Gallery (const GenreTheme& theme) : canvas (theme)
    {
        // The half-level glow sits between the two canvas-only snapshots at the end of this file,
        // which show glow levels 0 and 1.
        canvas.glowArea = knobArea;
        canvas.glowLevel = 0.5f;

        // Five buttons in a row from x 214, 74 px apart (70 wide plus a 4 px gap): 214, 288, 362,
        // 436, 510.
        int x = 214;
        for (auto [text, on, state] : { std::tuple { "OFF", false, juce::Button::buttonNormal },
                                        std::tuple { "HOVER", false, juce::Button::buttonOver },
                                        std::tuple { "DOWN", false, juce::Button::buttonDown },
                                        std::tuple { "ON", true, juce::Button::buttonNormal },
                                        std::tuple { "ON DOWN", true, juce::Button::buttonDown } })
        {
            auto& b = add (std::make_unique<juce::TextButton> (text), { x, 62, 70, 26 });
            b.setToggleState (on, juce::dontSendNotification);
            // setState forces the hover or pressed look without a mouse, so each state can be
            // drawn in a still image.
            b.setState (state);
            x += 74;
        }

        add (std::make_unique<juce::TextButton> ("ADV"), { 214, 96, 44, 20 });

        // Toggles stack downwards, each placed its own height plus 6 below the last: y 124, 152,
        // 180, 208.
        int y = 124;
        for (auto [text, on, state, height] : { std::tuple { "Tails ring", false, juce::Button::buttonNormal, 22 },
                                                std::tuple { "Volume ride", true, juce::Button::buttonNormal, 22 },
                                                std::tuple { "Hover off", false, juce::Button::buttonOver, 22 },
                                                std::tuple { "Auto ramp (26 px)", true, juce::Button::buttonOver, 26 } })
        {
            auto& t = add (std::make_unique<juce::ToggleButton> (text), { 214, y, 160, height });
            t.setToggleState (on, juce::dontSendNotification);
            t.setState (state);
            y += height + 6;
        }

        auto& box = add (std::make_unique<juce::ComboBox>(), { 400, 124, 96, 24 });
        // Items are numbered from 1, so selecting id 2 shows the second entry, "8 bars".
        box.addItemList ({ "4 bars", "8 bars", "16 bars", "32 bars" }, 1);
        box.setSelectedId (2, juce::dontSendNotification);

        auto& curve = add (std::make_unique<juce::ComboBox>(), { 400, 156, 150, 20 });
        curve.addItemList ({ "Linear", "Late surge" }, 1);
        // Id 2 is "Late surge" here.
        curve.setSelectedId (2, juce::dontSendNotification);

        // Six sliders from y 66, 34 px apart: range 0..1.5 at 0, 0.6, 1.0 and 1.5, then range 0..1
        // at 0.5 and 1.
        y = 66;
        for (auto [maximum, value] : { std::pair { 1.5, 0.0 }, std::pair { 1.5, 0.6 }, std::pair { 1.5, 1.0 },
                                       std::pair { 1.5, 1.5 }, std::pair { 1.0, 0.5 }, std::pair { 1.0, 1.0 } })
        {
            auto& s = add (std::make_unique<juce::Slider> (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox),
                           { 24, y, 160, 20 });
            s.setRange (0.0, maximum);
            s.setValue (value, juce::dontSendNotification);
            y += 34;
        }
    }

    juce::Image render() { return testgui::render (canvas, {}, 2.0f); }

private:
    // Sets the bounds, shows the control on the canvas, and hands ownership to controls. It
    // returns the concrete type so the caller can set button-, combo- or slider-specific state.
    template <typename ComponentType>
    ComponentType& add (std::unique_ptr<ComponentType> component, juce::Rectangle<int> bounds)
    {
        component->setBounds (bounds);
        canvas.addAndMakeVisible (component.get());
        controls.add (component.get());
        // release() gives up the unique_ptr's ownership so that only controls deletes the
        // component.
        return *component.release();
    }

    testgui::ThemedCanvas canvas;
    juce::OwnedArray<juce::Component> controls;   // after the canvas, so they go first
};

// The temporary Gallery is rendered and then destroyed, taking its controls with it.
const snapshots::ThemeRegistrar gallery { "gallery", [] (const GenreTheme& theme) { return Gallery (theme).render(); } };

// Renders a default ThemedCanvas alone at 1x, with the glow over the knob area at the given level.
juce::Image canvasAt (float level)
{
    testgui::ThemedCanvas canvas;
    canvas.glowArea = knobArea;
    canvas.glowLevel = level;
    return testgui::render (canvas);
}

const snapshots::Registrar glowLow { "canvas-glow-0", [] { return canvasAt (0.0f); } };
const snapshots::Registrar glowHigh { "canvas-glow-1", [] { return canvasAt (1.0f); } };

} // namespace
