/*
 * Drives IntensityKnob directly with built mouse and wheel events against a parameter from
 * StandInProcessor. It checks both the value that results and the host gesture traffic a
 * GestureCounter records. Each table-driven test first sets the value with setIntensity and then
 * calls startCounting, so the counter sees only what the knob does. It then replays the input and
 * asserts the value, balanced begin/end pairs and no value change outside a gesture. The drawing
 * tests render the knob to an image and probe pixels at computed tick and arc positions, comparing
 * them with colours from the knob's theme.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editor/IntensityKnob.h"
#include "editor/tests/StandInParameters.h"
#include "editor/tests/support/ComponentImages.h"

namespace
{
using morv::IntensityKnob;
using morv::test::GestureCounter;
using morv::test::StandInProcessor;

using morv::test::intensityLayout;

// commandModifier is the modifier the tables pair with the fine rates; JUCE reports it as Ctrl on
// Windows and Linux and Cmd on macOS.
const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::commandModifier);

class IntensityKnobTest : public ::testing::Test
{
protected:
    IntensityKnobTest()
    {
        // 210 × 210 puts the centre at (105, 105), which the wheel events, countLitTicks and the
        // arc probe all rely on.
        knob->setBounds (0, 0, 210, 210);
    }

    void setIntensity (float v)
    {
        // Test values are in the parameter's own range, so they are converted to 0..1 before being
        // sent; each test calls this before startCounting, so it is never counted as knob traffic.
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (v));
    }

    float intensity() const { return parameter.convertFrom0to1 (parameter.getValue()); }

    // The knob is both event and originating component, and the mouse-down position equals the
    // current position, so each event reads as a press at that point; clicks lets the double-click
    // tests report a count of 2.
    juce::MouseEvent event (juce::Point<float> position, juce::ModifierKeys mods = {}, int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                 knob.get(), knob.get(), now, position, now, clicks, false };
    }

    void wheel (float dx, float dy, bool reversed = false, juce::ModifierKeys mods = {})
    {
        // Value-initialised, so every wheel field not set below stays zero.
        juce::MouseWheelDetails details {};
        details.deltaX = dx;
        details.deltaY = dy;
        details.isReversed = reversed;
        knob->mouseWheelMove (event ({ 105.0f, 105.0f }, mods), details);
    }

    StandInProcessor processor { intensityLayout() };
    // Member order matters: processor must exist before the parameter is looked up, and the knob
    // is then built on that parameter.
    juce::RangedAudioParameter& parameter = *processor.tree.getParameter ("intensity");
    std::unique_ptr<IntensityKnob> knob = std::make_unique<IntensityKnob> (parameter);
    // Counts only what the knob does, not the setup above.
    std::unique_ptr<GestureCounter> host;

    // A new counter per case, so counts from an earlier case never carry into the next one.
    void startCounting() { host = std::make_unique<GestureCounter> (parameter); }

    /** Presses at (100, 100) and drags 22 px to the right: +0.1, gesture left open. */
    void pressAndDrag()
    {
        knob->mouseDown (event ({ 100.0f, 100.0f }));
        knob->mouseDrag (event ({ 122.0f, 100.0f }));
    }
};

// The tables give 220 px per full unit at the normal rate (22 px → 0.1) and a tenth of that with
// ctrl; right and up raise, left and down lower, so 110 right and 110 down net zero. Mid-drag
// switch: 0.2 + 110/220 = 0.7, then 110 px with ctrl adds 0.05, giving 0.75. Clamp cases: 0.9 +
// 0.5 stops at 1, and the next 22 px back gives 0.9, so no overshoot is stored.
TEST_F (IntensityKnobTest, DragMovesTheValueInOneBalancedGesture)
{
    struct Step
    {
        float dx, dy;
        juce::ModifierKeys mods;
    };

    struct Case
    {
        const char* name;
        float start;
        bool press;
        std::vector<Step> steps;
        float expected;
    };

    const std::vector<Case> cases {
        { "110 px right raises by 0.5", 0.2f, true, { { 110.0f, 0.0f, {} } }, 0.7f },
        { "22 px up raises by 0.1", 0.2f, true, { { 0.0f, -22.0f, {} } }, 0.3f },
        { "110 px right and 110 px down cancel out", 0.2f, true, { { 110.0f, 110.0f, {} } }, 0.2f },
        { "fine: 110 px right with ctrl raises by 0.05", 0.2f, true, { { 110.0f, 0.0f, ctrl } }, 0.25f },
        { "modifier switched mid-drag changes the rate from there on", 0.2f, true,
          { { 110.0f, 0.0f, {} }, { 110.0f, 0.0f, ctrl } }, 0.75f },
        { "past the top clamps, moving back acts at once", 0.9f, true,
          { { 110.0f, 0.0f, {} }, { -22.0f, 0.0f, {} } }, 0.9f },
        { "past the bottom clamps, moving back acts at once", 0.1f, true,
          { { -110.0f, 0.0f, {} }, { 22.0f, 0.0f, {} } }, 0.1f },
        { "a move without a press changes nothing", 0.4f, false, { { 110.0f, 0.0f, {} } }, 0.4f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setIntensity (c.start);
        startCounting();

        // Every case starts at (100, 100) and adds each step's offset to the previous position, so
        // steps are relative, not absolute.
        juce::Point<float> position { 100.0f, 100.0f };

        if (c.press)
            knob->mouseDown (event (position));

        for (const auto& step : c.steps)
        {
            position += { step.dx, step.dy };
            knob->mouseDrag (event (position, step.mods));
        }

        // The release is sent only after a press, so the no-press case checks that a drag alone
        // opens no gesture.
        if (c.press)
            knob->mouseUp (event (position));

        EXPECT_NEAR (intensity(), c.expected, 1.0e-4f);
        EXPECT_TRUE (host->balanced());
        EXPECT_EQ (host->begins, c.press ? 1 : 0);
        EXPECT_EQ (host->valueChangesOutsideGesture, 0);
    }
}

// A wheel step is 0.02, or 0.002 with ctrl, whatever the delta's size; deltaY sets the direction
// unless it is 0, and isReversed flips it. At 0.99 the step is clamped to 1. A step that cannot
// change the value (up at 1, down at 0, or a zero delta) must open no gesture at all.
TEST_F (IntensityKnobTest, WheelStepsAreCompleteGestures)
{
    struct Case
    {
        const char* name;
        float start, dx, dy;
        bool reversed;
        juce::ModifierKeys mods;
        float expected;
        int gestures;
    };

    const std::vector<Case> cases {
        { "vertical wheel up", 0.5f, 0.0f, 0.3f, false, {}, 0.52f, 1 },
        { "vertical wheel down", 0.5f, 0.0f, -0.3f, false, {}, 0.48f, 1 },
        { "the size of the delta does not matter", 0.5f, 0.0f, 7.0f, false, {}, 0.52f, 1 },
        { "horizontal wheel when deltaY is 0", 0.5f, 0.3f, 0.0f, false, {}, 0.52f, 1 },
        { "deltaY wins over deltaX", 0.5f, 0.3f, -0.1f, false, {}, 0.48f, 1 },
        { "reversed horizontal wheel", 0.5f, 0.3f, 0.0f, true, {}, 0.48f, 1 },
        { "reversed vertical wheel", 0.5f, 0.0f, 0.3f, true, {}, 0.48f, 1 },
        { "fine step with ctrl", 0.5f, 0.0f, 0.3f, false, ctrl, 0.502f, 1 },
        { "zero wheel does nothing", 0.5f, 0.0f, 0.0f, false, {}, 0.5f, 0 },
        { "step up at 0.99 reaches 1", 0.99f, 0.0f, 0.3f, false, {}, 1.0f, 1 },
        { "step up at 1 stays 1", 1.0f, 0.0f, 0.3f, false, {}, 1.0f, 0 },
        { "step down at 0 stays 0", 0.0f, 0.0f, -0.3f, false, {}, 0.0f, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setIntensity (c.start);
        startCounting();

        wheel (c.dx, c.dy, c.reversed, c.mods);

        EXPECT_NEAR (intensity(), c.expected, 1.0e-4f);
        EXPECT_TRUE (host->balanced());
        EXPECT_EQ (host->begins, c.gestures);
        EXPECT_EQ (host->valueChangesOutsideGesture, 0);
    }
}

TEST_F (IntensityKnobTest, DoubleClickResetsToZeroInOneGesture)
{
    setIntensity (0.6f);
    startCounting();

    knob->mouseDoubleClick (event ({ 105.0f, 105.0f }, {}, 2));

    EXPECT_EQ (intensity(), 0.0f);
    EXPECT_EQ (host->begins, 1);
    EXPECT_TRUE (host->balanced());
}

TEST_F (IntensityKnobTest, DoubleClickAsJuceDeliversItKeepsGesturesBalanced)
{
    // Both presses run mouseDown/mouseUp; JUCE sends the double-click after the second release.
    setIntensity (0.6f);
    // Expected: three gestures, one for each press/release pair and one for the reset to 0 made by
    // mouseDoubleClick.
    knob->rampMode = true;
    startCounting();

    const juce::Point<float> at { 105.0f, 105.0f };
    knob->mouseDown (event (at));
    knob->mouseUp (event (at));
    knob->mouseDown (event (at, {}, 2));
    knob->mouseUp (event (at, {}, 2));
    knob->mouseDoubleClick (event (at, {}, 2));

    EXPECT_EQ (intensity(), 0.0f);
    EXPECT_EQ (host->begins, 3);
    EXPECT_TRUE (host->balanced());
}

TEST_F (IntensityKnobTest, WheelDuringADragJoinsTheDragGesture)
{
    setIntensity (0.2f);
    startCounting();

    pressAndDrag();
    wheel (0.0f, 0.3f);
    // A depth of 1 shows the wheel step joined the open drag gesture instead of nesting a second
    // one inside it.
    EXPECT_EQ (host->deepestNesting, 1);
    knob->mouseDrag (event ({ 144.0f, 100.0f }));
    knob->mouseUp (event ({ 144.0f, 100.0f }));

    // Trace: 0.2, the drag adds 0.1 to reach 0.3, the wheel step gives 0.32, and 22 px more gives
    // 0.42.
    EXPECT_NEAR (intensity(), 0.2f + 0.1f + 0.02f + 0.1f, 1.0e-4f);
    EXPECT_EQ (host->begins, 1);
    EXPECT_TRUE (host->balanced());

    // Once the drag is over, a wheel step is a gesture of its own again.
    wheel (0.0f, 0.3f);
    EXPECT_EQ (host->begins, 2);
    EXPECT_TRUE (host->balanced());
}

TEST_F (IntensityKnobTest, DestroyingTheKnobMidDragEndsItsGesture)
{
    setIntensity (0.2f);
    startCounting();

    pressAndDrag();
    // The drag gesture is still open here; destroying the knob must close it, and the value
    // reached so far (0.3) stays.
    EXPECT_EQ (host->openGestures, 1);

    knob.reset();

    EXPECT_EQ (host->begins, 1);
    EXPECT_TRUE (host->balanced());
    EXPECT_NEAR (intensity(), 0.3f, 1.0e-4f);
}

TEST_F (IntensityKnobTest, FollowsParameterChangesMadeElsewhere)
{
    // The knob was built at the parameter's starting value in the fixture; it learns of 0.3 only
    // through the parameter, and the drag's +0.1 must land on 0.4.
    setIntensity (0.3f);
    startCounting();

    // The next drag starts from the host's value, not from the knob's last own value.
    pressAndDrag();
    knob->mouseUp (event ({ 122.0f, 100.0f }));

    EXPECT_NEAR (intensity(), 0.4f, 1.0e-4f);
}

// --- drawing -------------------------------------------------------------------------------

int countLitTicks (const juce::Image& image, const GenreTheme& theme)
{
    // Ticks sweep 270°, from −135° to +135° measured clockwise from straight up (hence x uses sin
    // and y uses minus cos), 11.25° apart for 25 ticks; on the 210 px knob the probe circle's
    // radius is 105 − 6.5 = 98.5.
    constexpr auto pi = juce::MathConstants<float>::pi;
    const auto centre = (float) image.getWidth() / 2.0f;
    const auto tickRadius = centre - 4.0f - 2.5f; // between the outer end and the short ticks' inner end
    int lit = 0;

    for (int i = 0; i < 25; ++i)
    {
        const auto t = (float) i / 24.0f;
        const auto angle = -0.75f * pi + t * 1.5f * pi;
        const auto x = centre + tickRadius * std::sin (angle);
        const auto y = centre - tickRadius * std::cos (angle);
        // Taking 0.5 off before rounding picks the pixel whose square holds the point, not the one
        // past it.
        const auto pixel = testgui::pixel (image, juce::roundToInt (x - 0.5f), juce::roundToInt (y - 0.5f));
        // Each lit tick is expected in the c7-to-c8 blend at its own position t, so each tick is
        // compared against its own shade and against c3.
        const auto litColour = theme.c7.interpolatedWith (theme.c8, t);

        // Over a transparent background the pixel keeps the tick's own colour at any coverage.
        EXPECT_GT (pixel.getAlpha(), 100) << "no tick drawn at tick " << i;

        if (testgui::channelDistance (pixel, litColour) < testgui::channelDistance (pixel, theme.c3))
            ++lit;
    }

    return lit;
}

// A tick counts as lit when t = i/24 is at or below the shown value: 0.5 lights ticks 0 to 12
// (13), and in ramp mode 0.37 lights ticks 0 to 8 (9, since 9/24 = 0.375 is past it), whatever the
// parameter's 0.8.
TEST_F (IntensityKnobTest, LitTicksFollowTheShownValue)
{
    struct Case
    {
        const char* name;
        float value;
        bool rampMode;
        float rampValue;
        int litTicks;
    };

    const std::vector<Case> cases {
        { "at 0 only the first tick is lit", 0.0f, false, 0.0f, 1 },
        { "at 0.5 ticks 0 to 12 are lit", 0.5f, false, 0.0f, 13 },
        { "at 1 every tick is lit", 1.0f, false, 0.0f, 25 },
        { "ramp mode shows the ramp value", 0.8f, true, 0.37f, 9 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setIntensity (c.value);
        knob->rampMode = c.rampMode;
        knob->rampValue = c.rampValue;

        const auto image = testgui::render (*knob);
        EXPECT_EQ (countLitTicks (image, *knob->theme), c.litTicks);
    }
}

TEST_F (IntensityKnobTest, ValueArcAppearsOnlyAboveAThreshold)
{
    // A point on the arc's radius a little past its start, where the value arc would cover the track.
    constexpr auto pi = juce::MathConstants<float>::pi;
    const auto angle = -0.75f * pi + 0.0005f * 1.5f * pi;
    // Radius 85 about the centre (105, 105), at 0.0005 of the 270° sweep; the pixel must equal c4
    // exactly for 0 and 0.0005, and differ from it at 0.25.
    const auto x = juce::roundToInt (105.0f + 85.0f * std::sin (angle));
    const auto y = juce::roundToInt (105.0f - 85.0f * std::cos (angle));

    struct Case
    {
        float value;
        bool arc;
    };

    for (const auto& c : { Case { 0.0f, false }, Case { 0.0005f, false }, Case { 0.25f, true } })
    {
        SCOPED_TRACE (c.value);
        setIntensity (c.value);
        const auto pixel = testgui::pixel (testgui::render (*knob), x, y);
        EXPECT_EQ (pixel == knob->theme->c4, ! c.arc) << pixel.toDisplayString (true);
    }
}

} // namespace
