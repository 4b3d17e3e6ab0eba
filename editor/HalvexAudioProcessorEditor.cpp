/*
 * Builds the editor's fixed 600 x 360 layout on one Canvas child and scales it with the window.
 * The constructor creates the controls, binds the toggles and ramp-length box to processor
 * parameters, sets tooltips and bounds in design coordinates, fixes the aspect ratio, applies the
 * theme for the current preset's genre and starts the timer. resized() keeps the Canvas at design
 * size and scales it with a transform. applyTheme hands one theme pointer to the look-and-feel,
 * the Canvas and each themed control.
 */
#include "editor/HalvexAudioProcessorEditor.h"

#include "editor/CanvasBackground.h"
#include "editor/PresetMenu.h"
#include "processor/HalvexAudioProcessor.h"

namespace
{
constexpr int designWidth = 600;
constexpr int designHeight = 360;
// 33 ms is about 30 timer ticks per second.
constexpr int timerIntervalMs = 33;

// Returns a reference so that the knob and the button attachments can bind to the parameter inside
// the constructor's initialiser list.
juce::RangedAudioParameter& requireParameter (HalvexAudioProcessor& p, const juce::String& id)
{
    // The layout always declares these; a missing one is a programming error.
    auto* parameter = p.parameters.getParameter (id);
    jassert (parameter != nullptr);
    return *parameter;
}

double nowSeconds()
{
    // Seconds from the high-resolution millisecond counter; the timer measures each tick's elapsed
    // time on the same clock.
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}
} // namespace

//==============================================================================
HalvexAudioProcessorEditor::Canvas::Canvas()
    : theme (&findTheme ("Classic"))
{
}

HalvexAudioProcessorEditor::Canvas::~Canvas() = default;

void HalvexAudioProcessorEditor::Canvas::paint (juce::Graphics& g)
{
    // The background glow is drawn from glowLevel over glowArea, both of which the timer keeps up
    // to date.
    morv::paintCanvasBackground (g, getWidth(), getHeight(), *theme, glowLevel, glowArea);
}

//==============================================================================
HalvexAudioProcessorEditor::HalvexAudioProcessorEditor (HalvexAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      processorRef (p),
      intensityKnob (requireParameter (p, "intensity")),
      presetSelector (p),
      genrePill (p),
      advancedPanel (p.parameters),
      tailsRingAttachment (requireParameter (p, "tailsRing"), tailsRingButton),
      volumeRideAttachment (requireParameter (p, "volumeRide"), volumeRideButton),
      autoRampAttachment (requireParameter (p, "autoRamp"), autoRampButton)
{
    canvas.setBounds (0, 0, designWidth, designHeight);
    // Setting the look-and-feel on the Canvas lets every control added to it inherit the theme's
    // drawing.
    canvas.setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (canvas);

    // The tooltip window is the editor's child, not the Canvas's, and paints with its own
    // look-and-feel: without this it would draw in JUCE's stock colours in every theme.
    tooltipWindow.setLookAndFeel (&lookAndFeel);

    // All controls are children of the Canvas, so the single scale transform in resized() sizes
    // every one of them.
    for (auto* c : std::initializer_list<juce::Component*> { &energyVisual, &intensityKnob, &presetSelector,
                                                             &genrePill, &outputMeter, &tailsRingButton,
                                                             &volumeRideButton, &autoRampButton, &rampBarsBox,
                                                             &advButton })
        canvas.addAndMakeVisible (c);

    // Added last and hidden, so that it lies above every other control when shown.
    canvas.addChildComponent (advancedPanel);

    // The box is filled and attached only when rampBars is a choice parameter; otherwise it stays
    // empty and unbound.
    if (auto* rampBars = dynamic_cast<juce::AudioParameterChoice*> (p.parameters.getParameter ("rampBars")))
    {
        rampBarsBox.addItemList (rampBars->choices, 1);
        rampBarsAttachment = std::make_unique<juce::ComboBoxParameterAttachment> (*rampBars, rampBarsBox);
    }

    advButton.setClickingTogglesState (true);
    // ADV is a toggle; its state alone decides whether the advanced panel is shown.
    advButton.onClick = [this] { advancedPanel.setVisible (advButton.getToggleState()); };

    tailsRingButton.setTooltip ("Off: reverb and delay tails are cut the moment INTENSITY drops to 0. "
                                "On: they ring out.");
    volumeRideButton.setTooltip ("Gently raises the output as the low end is filtered away, "
                                 "so the buildup doesn't feel quieter.");
    autoRampButton.setTooltip ("Press play and Quorvel ramps INTENSITY by itself over the chosen number of bars, "
                               "then drops to 0 on the next downbeat. No automation clip needed.");
    rampBarsBox.setTooltip ("Auto-ramp length. The ramp starts at the bar where playback starts.");
    advButton.setTooltip ("Advanced: set how much each effect moves.");
    genrePill.setTooltip ("Genre: switches theme and loads that genre's first preset.");

    energyVisual.setBounds (18, 58, 172, 236);
    intensityKnob.setBounds (195, 44, 210, 210);
    presetSelector.setBounds (185, 268, 230, 38);
    genrePill.setBounds (352, 14, 138, 26);
    advButton.setBounds (500, 14, 80, 26);
    outputMeter.setBounds (548, 58, 32, 200);
    advancedPanel.setBounds (198, 44, 386, 222);
    volumeRideButton.setBounds (420, 292, 160, 22);
    tailsRingButton.setBounds (420, 318, 160, 22);
    autoRampButton.setBounds (18, 304, 104, 22);
    rampBarsBox.setBounds (122, 304, 72, 22);

    // Copies the knob's bounds in Canvas coordinates, so the background glow sits behind the knob.
    canvas.glowArea = intensityKnob.getBounds().toFloat();

    setResizable (true, true);
    // The limits are 0.75 and 2 times the design size, both in the same 5:3 proportion as the
    // aspect ratio set next.
    setResizeLimits (450, 270, 1200, 720);

    if (auto* sizeLimits = getConstrainer())
        sizeLimits->setFixedAspectRatio ((double) designWidth / (double) designHeight);

    // Setting the size triggers resized(), which applies the initial scale.
    setSize (designWidth, designHeight);

    // Remembering the genre lets the timer reapply the theme only when the preset's genre changes.
    themeGenre = processorRef.getCurrentPresetGenre();
    applyTheme (findTheme (themeGenre));

    // Starting the clock here keeps the first tick's elapsed time small.
    lastTickSeconds = nowSeconds();
    startTimer (timerIntervalMs);
}

void HalvexAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Fills any sliver the scaled Canvas does not cover with the bottom background colour.
    g.fillAll (canvas.theme->c1);
}

void HalvexAudioProcessorEditor::resized()
{
    canvas.setBounds (0, 0, designWidth, designHeight);
    // The scale comes from the width alone, since the aspect ratio fixes the height; a 900 px wide
    // window gives 1.5 and a 900 x 540 Canvas.
    const auto scale = (float) getWidth() / (float) designWidth;
    canvas.setTransform (juce::AffineTransform::scale (scale, scale));
}

void HalvexAudioProcessorEditor::applyTheme (const GenreTheme& theme)
{
    lookAndFeel.setTheme (theme);
    canvas.theme = &theme;

    // A generic lambda, so any control with a theme pointer and repaint() can take the new theme.
    const auto putOn = [&theme] (auto& control)
    {
        control.theme = &theme;
        control.repaint();
    };

    putOn (energyVisual);
    putOn (intensityKnob);
    putOn (presetSelector);
    putOn (genrePill);
    putOn (outputMeter);
    putOn (advancedPanel);

    // Tells the stock JUCE controls on the Canvas (buttons and combo box) to restyle with the
    // updated look-and-feel.
    canvas.sendLookAndFeelChange();
    canvas.repaint();
    // The tooltip window is not on the Canvas, so an open tooltip is repainted separately.
    tooltipWindow.repaint();
}
