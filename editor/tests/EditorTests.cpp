/*
 * Tests HalvexAudioProcessorEditor with a real processor. The EditorTest fixture builds an editor,
 * finds its controls by type or button text, and removes the processor's user preset folder when
 * done. The tests drive the editor by resizing it and by calling timerCallback directly. They
 * check the design-space layout against the canvas transform and the theme applied after a genre
 * change. They also check the repaints for the auto ramp, the meter's peak handling and the
 * animation's time clamp. The last test opens and closes the editor while an audio thread runs.
 */
#include "editor/HalvexAudioProcessorEditor.h"
#include "editor/tests/support/ComponentImages.h"
#include "editor/tests/support/EditorTestKit.h"
#include "editor/tests/support/MouseAndRepaint.h"
#include "editor/tests/support/PixelAssertions.h"
#include "editor/tests/support/XWindowTesting.h"
#include "presets/FactoryPresets.h"
#include "processor/HalvexAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{
using Editor = HalvexAudioProcessorEditor;

using testgui::findButton;
using testgui::findChild;

/** Sees every look-and-feel change sent through the canvas. */
struct LookAndFeelProbe final : juce::Component
{
    // Added to the canvas, it inherits the canvas's look-and-feel, so each change of it counts
    // here once.
    void lookAndFeelChanged() override { ++changes; }
    int changes = 0;
};

class EditorTest : public ::testing::Test
{
protected:
    EditorTest()
    {
        // All controls are found inside the editor; rampBars is the first combo box directly on
        // the canvas.
        canvas = findChild<Editor::Canvas> (*editor);
        knob = findChild<morv::IntensityKnob> (*editor);
        selector = findChild<morv::PresetSelector> (*editor);
        pill = findChild<morv::GenrePill> (*editor);
        meter = findChild<morv::OutputMeter> (*editor);
        energy = findChild<morv::EnergyVisual> (*editor);
        panel = findChild<morv::AdvancedPanel> (*editor);
        adv = findButton (*editor, "ADV");
        rampBars = findChild<juce::ComboBox> (*canvas);
    }

    ~EditorTest() override
    {
        // The editor goes first; then the user preset folder is removed, so saved files do not
        // carry into the next test.
        editor.reset();
        processor.userPresetFolder.deleteRecursively();
    }

    int indexOf (const juce::String& name) const { return indexOfPreset (processor.factoryPresets, name); }

    juce::Rectangle<float> boundsInEditor (juce::Component& c) const
    {
        // Maps the control's local bounds through every parent transform, including the canvas's
        // scale, into editor coordinates.
        return editor->getLocalArea (&c, c.getLocalBounds().toFloat());
    }

    HalvexAudioProcessor processor;
    // Declared after processor, so the editor is built from a constructed processor and destroyed
    // before it.
    std::unique_ptr<Editor> editor = std::make_unique<Editor> (processor);
    Editor::Canvas* canvas = nullptr;
    morv::IntensityKnob* knob = nullptr;
    morv::PresetSelector* selector = nullptr;
    morv::GenrePill* pill = nullptr;
    morv::OutputMeter* meter = nullptr;
    morv::EnergyVisual* energy = nullptr;
    morv::AdvancedPanel* panel = nullptr;
    juce::Button* adv = nullptr;
    juce::ComboBox* rampBars = nullptr;
};

TEST_F (EditorTest, StartsLaidOutAtTheDesignSize)
{
    ASSERT_NE (canvas, nullptr);
    ASSERT_TRUE (knob && selector && pill && meter && energy && panel && adv && rampBars);

    EXPECT_EQ (editor->getWidth(), 600);
    EXPECT_EQ (editor->getHeight(), 360);
    EXPECT_EQ (canvas->getBounds(), juce::Rectangle<int> (0, 0, 600, 360));
    // The glow area equals the knob's design bounds.
    EXPECT_EQ (canvas->glowArea, juce::Rectangle<float> (195.0f, 44.0f, 210.0f, 210.0f));
    EXPECT_FALSE (panel->isVisible());
    EXPECT_FALSE (adv->getToggleState());
    // The last child is painted last and is the first to take the mouse.
    EXPECT_EQ (canvas->getChildren().getLast(), panel) << "the panel lies above every other control";
    EXPECT_TRUE (editor->isResizable());

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // Limits from 450 × 270 to 1200 × 720 keep the 5:3 ratio of the 600 × 360 design.
    EXPECT_EQ (constrainer->getMinimumWidth(), 450);
    EXPECT_EQ (constrainer->getMinimumHeight(), 270);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1200);
    EXPECT_EQ (constrainer->getMaximumHeight(), 720);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 600.0 / 360.0);
}

TEST_F (EditorTest, ControlsScaleWithTheWindowWidth)
{
    struct Placement { juce::Component* control; juce::Rectangle<float> design; };
    const Placement placements[] = {
        { energy, { 18, 58, 172, 236 } },   { knob, { 195, 44, 210, 210 } },
        { selector, { 185, 268, 230, 38 } }, { pill, { 352, 14, 138, 26 } },
        { adv, { 500, 14, 80, 26 } },        { meter, { 548, 58, 32, 200 } },
        { panel, { 198, 44, 386, 222 } },    { findButton (*editor, "Volume ride"), { 420, 292, 160, 22 } },
        { findButton (*editor, "Let tails ring"), { 420, 318, 160, 22 } },
        { findButton (*editor, "Auto ramp"), { 18, 304, 104, 22 } },
        { rampBars, { 122, 304, 72, 22 } },
    };

    for (const int width : { 450, 600, 1200 })
    {
        SCOPED_TRACE (width);
        // Heights of 270, 360 and 720 keep the 5:3 ratio.
        editor->setSize (width, width * 3 / 5);
        const auto scale = (float) width / 600.0f;

        // The canvas keeps its 600 × 360 design bounds at every size, and only its transform
        // scales it, for example by 0.75 at width 450.
        EXPECT_EQ (canvas->getBounds(), juce::Rectangle<int> (0, 0, 600, 360));
        EXPECT_EQ (canvas->getTransform().mat01, 0.0f);
        EXPECT_EQ (canvas->getTransform().mat10, 0.0f);
        EXPECT_FLOAT_EQ (canvas->getTransform().mat00, scale);
        EXPECT_FLOAT_EQ (canvas->getTransform().mat11, scale);

        for (const auto& p : placements)
        {
            ASSERT_NE (p.control, nullptr);
            SCOPED_TRACE (p.control->getTitle() + " " + p.control->getName());
            EXPECT_EQ (p.control->getBounds().toFloat(), p.design) << "design-space bounds never change";

            const auto shown = boundsInEditor (*p.control);
            // At width 1200, the knob's design rectangle {195, 44, 210, 210} should appear at
            // {390, 88, 420, 420}.
            const auto expected = p.design * scale;
            EXPECT_NEAR (shown.getX(), expected.getX(), 0.01f);
            EXPECT_NEAR (shown.getY(), expected.getY(), 0.01f);
            EXPECT_NEAR (shown.getWidth(), expected.getWidth(), 0.01f);
            EXPECT_NEAR (shown.getHeight(), expected.getHeight(), 0.01f);
        }
    }
}

TEST_F (EditorTest, ATallerWindowShowsTheBottomColourBelowTheCanvas)
{
    editor->setSize (600, 420);
    const auto image = testgui::render (*editor);
    const auto& theme = *canvas->theme;

    // At 600 × 420 the width sets the scale, which stays 1. The canvas then covers only the top
    // 360 px, and the editor fills the rest with c1.
    EXPECT_FLOAT_EQ (canvas->getTransform().mat00, 1.0f);
    EXPECT_EQ (testgui::pixel (image, 300, 400), theme.c1);
    EXPECT_EQ (testgui::pixel (image, 5, 380), theme.c1);
}

TEST_F (EditorTest, AdvTogglesThePanelAndTheKnobStripStaysReachable)
{
    // Design-space points: the knob's uncovered strip, the knob under the panel, the meter.
    const juce::Point<float> strip { 196.5f, 150.0f }, knobCentre { 300.0f, 150.0f }, meterPoint { 560.0f, 100.0f };
    editor->setVisible (true);   // JUCE routes the mouse only to visible components

    for (const int width : { 450, 600, 1200 })
    {
        SCOPED_TRACE (width);
        editor->setSize (width, width * 3 / 5);
        const auto scale = (float) width / 600.0f;
        // Converts a design-space point to editor pixels and asks which component lies there.
        auto at = [&] (juce::Point<float> p) { return editor->getComponentAt ((p * scale).roundToInt()); };
        auto insidePanel = [&] (juce::Component* c) { return c == panel || (c != nullptr && panel->isParentOf (c)); };

        adv->triggerClick();
        // Pumps the message loop until the panel shows, and fails if it never does.
        ASSERT_TRUE (testgui::pumpUntil ([&] { return panel->isVisible(); }));
        EXPECT_TRUE (adv->getToggleState());
        // The strip point at x 196.5 lies between the knob's left edge at 195 and the panel's at
        // 198, so the knob stays clickable while the panel is open.
        EXPECT_EQ (at (strip), knob);
        EXPECT_TRUE (insidePanel (at (knobCentre)));
        EXPECT_TRUE (insidePanel (at (meterPoint)));

        adv->triggerClick();
        ASSERT_TRUE (testgui::pumpUntil ([&] { return ! panel->isVisible(); }));
        EXPECT_EQ (at (knobCentre), knob);
        EXPECT_FALSE (insidePanel (at (meterPoint)));
    }
}

TEST_F (EditorTest, SwitchesAndRampLengthAreBoundWithTheirTooltips)
{
    struct Case { const char* text; const char* parameter; const char* tooltipStart; };
    const Case cases[] = {
        { "Let tails ring", "tailsRing", "Off: reverb and delay tails are cut" },
        { "Volume ride", "volumeRide", "Gently raises the output" },
        { "Auto ramp", "autoRamp", "Press play and Quorvel ramps INTENSITY" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        auto* button = findButton (*editor, c.text);
        ASSERT_NE (button, nullptr);
        auto* parameter = processor.parameters.getParameter (c.parameter);
        EXPECT_EQ (button->getToggleState(), parameter->getValue() > 0.5f);
        EXPECT_TRUE (button->getTooltip().startsWith (c.tooltipStart));

        // Flips the parameter as a host would; the button must follow once messages have been
        // pumped.
        parameter->setValueNotifyingHost (button->getToggleState() ? 0.0f : 1.0f);
        testgui::pumpUntil ([&] { return button->getToggleState() == (parameter->getValue() > 0.5f); });
        EXPECT_EQ (button->getToggleState(), parameter->getValue() > 0.5f) << "follows the host";
    }

    EXPECT_EQ (adv->getTooltip(), "Advanced: set how much each effect moves.");
    EXPECT_EQ (pill->getTooltip(), "Genre: switches theme and loads that genre's first preset.");
    EXPECT_EQ (rampBars->getTooltip(), "Auto-ramp length. The ramp starts at the bar where playback starts.");

    ASSERT_EQ (rampBars->getNumItems(), 4);
    EXPECT_EQ (rampBars->getItemText (0), "4 bars");
    EXPECT_EQ (rampBars->getItemText (3), "32 bars");
    EXPECT_EQ (rampBars->getText(), "8 bars");

    // Item id 4 is the fourth entry, "32 bars", which the choice parameter stores as index 3.
    rampBars->setSelectedId (4, juce::sendNotificationSync);
    auto* bars = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter ("rampBars"));
    ASSERT_NE (bars, nullptr);
    EXPECT_EQ (bars->getIndex(), 3);
}

TEST_F (EditorTest, TooltipsAreDrawnInTheThemeAndFollowAGenreChange)
{
    auto* tooltip = findChild<juce::TooltipWindow> (*editor);
    ASSERT_NE (tooltip, nullptr);
    tooltip->displayTip (adv->localPointToGlobal (juce::Point<int> (40, 20)), adv->getTooltip());
    ASSERT_TRUE (tooltip->isVisible());

    struct Case { const char* genre; const char* preset; };
    // The last case reaches Dubstep through a user preset that sets only the genre.
    const Case cases[] { { "Classic", "Classic Lift" }, { "Techno", "Peak Time Pressure" }, { "Dubstep", nullptr } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.genre);

        if (c.preset != nullptr)
        {
            processor.selectPreset (indexOf (c.preset));
        }
        else
        {
            UserPreset user;
            user.genre = c.genre;
            processor.loadUserPreset (user);
        }

        // Calling the timer by hand applies the new genre at once instead of waiting for the
        // editor's timer.
        editor->timerCallback();
        const auto& theme = findTheme (c.genre);
        ASSERT_EQ (canvas->theme, &theme);

        // The shown tip, painted again: a 1 px outline around the panel colour, the text on it.
        const auto image = testgui::render (*tooltip);
        const auto middle = image.getHeight() / 2;
        // The pixels at both ends of the middle row are the outline; the pixels 2 px in are the
        // panel fill.
        EXPECT_TRUE (testgui::pixelNear (image, 0, middle, theme.c3, 2));
        EXPECT_TRUE (testgui::pixelNear (image, image.getWidth() - 1, middle, theme.c3, 2));
        EXPECT_TRUE (testgui::pixelNear (image, 2, middle, theme.c2, 2));
        EXPECT_TRUE (testgui::pixelNear (image, image.getWidth() / 2, 2, theme.c2, 2));
        EXPECT_GT (testgui::countPixelsNear (image, image.getBounds(), theme.c5, 8), 20) << "text";
    }
}

TEST_F (EditorTest, OneTickAfterATechnoPresetThemesEveryControlOnce)
{
    LookAndFeelProbe probe;
    canvas->addChildComponent (probe);
    // The count starts before the preset change, so the pill's repaint for the new theme is seen.
    const auto pillRepaints = testgui::countRepaints (*pill);
    const auto& techno = findTheme ("Techno");

    processor.selectPreset (indexOf ("Peak Time Pressure"));
    editor->timerCallback();

    for (const GenreTheme* t : { canvas->theme, knob->theme, selector->theme, pill->theme, meter->theme,
                                 energy->theme, panel->theme })
        EXPECT_EQ (t, &techno);

    auto* lookAndFeel = dynamic_cast<morv::MorvLookAndFeel*> (&canvas->getLookAndFeel());
    ASSERT_NE (lookAndFeel, nullptr);
    EXPECT_EQ (&lookAndFeel->getTheme(), &techno);
    EXPECT_EQ (findButton (*editor, "Auto ramp")->findColour (juce::ToggleButton::textColourId), techno.c5);
    EXPECT_EQ (selector->getShownName(), "Peak Time Pressure") << "name and theme in the same tick";

    // The canvas's children saw one look-and-feel change in total, not one per control.
    EXPECT_EQ (probe.changes, 1);
    const auto pillRepaintsForTheme = pillRepaints->count;
    EXPECT_GT (pillRepaintsForTheme, 0);

    editor->timerCallback();
    editor->timerCallback();
    EXPECT_EQ (probe.changes, 1) << "no genre change, no theme change";
    // Ticks without a genre change cause neither a further look-and-feel change nor any pill
    // repaint.
    EXPECT_EQ (pillRepaints->count, pillRepaintsForTheme);

    // A genre written in another letter case is another string: applied once more, same colours.
    UserPreset user;
    user.name = "Lower";
    user.genre = "techno";
    processor.loadUserPreset (user);
    editor->timerCallback();
    editor->timerCallback();
    EXPECT_EQ (probe.changes, 2);
    EXPECT_EQ (canvas->theme, &techno);

    canvas->removeChildComponent (&probe);
}

TEST (EditorOpening, ShowsTheActiveUserPresetsThemeFromTheFirstFrame)
{
    HalvexAudioProcessor processor;
    UserPreset user;
    user.name = "Basement";
    user.genre = "Drum & Bass";
    // The user preset is loaded before the editor exists, so the constructor itself must pick the
    // theme and the name.
    processor.loadUserPreset (user);

    Editor editor (processor);
    auto* canvas = findChild<Editor::Canvas> (editor);
    ASSERT_NE (canvas, nullptr);
    EXPECT_EQ (canvas->theme, &findTheme ("Drum & Bass"));
    EXPECT_EQ (findChild<morv::PresetSelector> (editor)->getShownName(), "Basement");

    const auto image = testgui::render (editor);
    // The top row of the first render already shows the start of the Drum & Bass gradient.
    EXPECT_LE (testgui::channelDistance (testgui::pixel (image, 300, 1), findTheme ("Drum & Bass").c0), 2);
}

TEST_F (EditorTest, TimerFollowsTheAutoRampOnTheKnobEnergyAndGlow)
{
    const auto knobRepaints = testgui::countRepaints (*knob);
    const auto canvasRepaints = testgui::countRepaints (*canvas);

    // The tick reads these processor fields; with autoRampDriving set, the knob and glow follow
    // liveIntensity.
    processor.liveIntensity = 0.37f;
    processor.autoRampDriving = true;
    editor->timerCallback();

    EXPECT_TRUE (knob->rampMode);
    EXPECT_FLOAT_EQ (knob->rampValue, 0.37f);
    EXPECT_FLOAT_EQ (energy->target, 0.37f);
    EXPECT_FLOAT_EQ (canvas->glowLevel, 0.37f);
    // This is the knob's design area grown by 40 px on each side: 195 − 40 = 155, 44 − 40 = 4, 210
    // + 80 = 290.
    const juce::Rectangle<int> glowRepaint { 155, 4, 290, 290 };
    EXPECT_EQ (knobRepaints->count, 1);
    EXPECT_EQ (canvasRepaints->countOf (glowRepaint), 1);

    // Steps below the thresholds repaint nothing; a resting value never repaints.
    processor.liveIntensity = 0.3704f;
    editor->timerCallback();
    editor->timerCallback();
    EXPECT_EQ (knobRepaints->count, 1);
    EXPECT_EQ (canvasRepaints->countOf (glowRepaint), 1);
    // The shown value stays the last one repainted, 0.37, not 0.3704.
    EXPECT_FLOAT_EQ (knob->rampValue, 0.37f);

    // A change of 0.001 from the last shown value, 0.37, is enough to repaint the knob.
    processor.liveIntensity = 0.371f;
    editor->timerCallback();
    EXPECT_EQ (knobRepaints->count, 2);
    EXPECT_FLOAT_EQ (knob->rampValue, 0.371f);
    EXPECT_EQ (canvasRepaints->countOf (glowRepaint), 1) << "the glow waits for 0.002";

    // Leaving ramp mode repaints the knob once; the next tick, with nothing changed, repaints
    // nothing.
    processor.autoRampDriving = false;
    editor->timerCallback();
    EXPECT_FALSE (knob->rampMode);
    EXPECT_EQ (knobRepaints->count, 3);

    editor->timerCallback();
    EXPECT_EQ (knobRepaints->count, 3);
}

TEST_F (EditorTest, AStalledMessageThreadAdvancesTheAnimationByAtMostATenthOfASecond)
{
    editor->timerCallback();
    const auto before = energy->getSimulation().getTime();
    // 250 ms pass between the two ticks, yet the simulation may advance only 0.1 s.
    juce::Thread::sleep (250);
    editor->timerCallback();
    EXPECT_NEAR (energy->getSimulation().getTime() - before, 0.1f, 1.0e-4f);
}

TEST_F (EditorTest, MeterTakesTheProcessorsPeaks)
{
    processor.prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // At 0.05 rad per sample, 512 samples cover about 25.6 rad. Both channels therefore reach
        // their full peaks of 0.5 and 0.25, which are −6.02 dB and −12.04 dB.
        const auto s = std::sin (0.05f * (float) i);
        buffer.setSample (0, i, 0.5f * s);
        buffer.setSample (1, i, 0.25f * s);
    }

    processor.processBlock (buffer, midi);
    editor->timerCallback();

    EXPECT_NEAR (meter->getLevelDb (0), -6.02f, 0.1f);
    EXPECT_NEAR (meter->getLevelDb (1), -12.04f, 0.1f);
    EXPECT_EQ (processor.getAndResetPeak (0), 0.0f) << "the tick took the peaks";
    EXPECT_EQ (processor.getAndResetPeak (1), 0.0f);

    // With no new block, this tick reads zero peaks, so the shown level falls by 1.2 dB.
    editor->timerCallback();
    EXPECT_NEAR (meter->getLevelDb (0), -6.02f - 1.2f, 0.1f) << "nothing new: the bar falls";
}

TEST (EditorLifetime, OpensAndClosesWhileTheAudioThreadRunsUnderSanitizers)
{
    HalvexAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    std::atomic<bool> running { true };

    // The audio thread keeps processing noise between −0.5 and 0.5 while the main thread builds,
    // ticks and destroys 40 editors. A sanitizer build reports any data race or use after free
    // between the two.
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        // The fixed seed 7 makes the noise the same on every run.
        juce::Random random (7);

        while (running)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (c, i, random.nextFloat() - 0.5f);

            processor.processBlock (buffer, midi);
        }
    });

    for (int round = 0; round < 40; ++round)
    {
        auto editor = std::make_unique<Editor> (processor);
        // Cycles through the factory presets, one per round, so the ticks also apply theme
        // changes.
        processor.selectPreset (round % (int) processor.factoryPresets.size());

        for (int tick = 0; tick < 3; ++tick)
            editor->timerCallback();

        editor.reset();
    }

    // The audio thread is stopped and joined before the processor goes out of scope.
    running = false;
    audio.join();
    processor.userPresetFolder.deleteRecursively();
}
} // namespace
