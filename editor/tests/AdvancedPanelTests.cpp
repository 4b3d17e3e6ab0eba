/*
 * Tests AdvancedPanel against a StandInProcessor whose tree holds the "amt_" amounts and a
 * "rampCurve" choice. The helpers find the panel's direct children by type and title, and read or
 * write amounts by effect index through effectIds. The tests pin the text and colour shown for an
 * amount and the two-way binding of the sliders. They also check that the reset button opens one
 * gesture per amount and that a slider stays unbound when its amount is missing. The ramp curve
 * box, the layout at four sizes and the accent colour painted above 100 % are covered as well.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editor/AdvancedPanel.h"
#include "editor/tests/StandInParameters.h"

namespace
{
using morv::AdvancedPanel;
using morv::test::GestureCounter;
using morv::test::StandInProcessor;

using morv::test::amountLayout;
using morv::test::effectIds;
using morv::test::effectNames;

// Only direct children are searched. An empty title matches the first child of the type; otherwise
// the title must match exactly.
template <typename ComponentType>
ComponentType* findChild (juce::Component& parent, const juce::String& title = {})
{
    for (auto* child : parent.getChildren())
        if (auto* c = dynamic_cast<ComponentType*> (child))
            if (title.isEmpty() || c->getTitle() == title)
                return c;

    return nullptr;
}

juce::Slider& sliderOf (juce::Component& panel, int effect)
{
    // Sliders are found by the effect's name followed by " amount".
    auto* slider = findChild<juce::Slider> (panel, effectNames[effect] + " amount");
    EXPECT_NE (slider, nullptr);
    return *slider;
}

void setAmount (juce::AudioProcessorValueTreeState& tree, int effect, float amount)
{
    morv::test::setParameter (tree, "amt_" + effectIds[effect], amount);
}

float amount (juce::AudioProcessorValueTreeState& tree, int effect)
{
    // Reads the raw value straight from the tree, so it reports the parameter itself, not what a
    // slider shows.
    return tree.getRawParameterValue ("amt_" + effectIds[effect])->load();
}

TEST (AdvancedPanel, AmountTextAndColour)
{
    const auto& theme = findTheme ("Classic");

    struct Case
    {
        float amount;
        const char* text;
        juce::Colour colour;
    };

    // The cases sit on the borders: 0.004 still reads "off", and 0.01 is the first percent. 1.005
    // still shows 100 % in c5, while 1.01 is the first value drawn in the second accent c8.
    const std::vector<Case> cases {
        { 0.0f, "off", theme.c6 },
        { 0.004f, "off", theme.c6 },
        { 0.01f, "1%", theme.c5 },
        { 1.0f, "100%", theme.c5 },
        { 1.005f, "100%", theme.c5 },
        { 1.01f, "101%", theme.c8 },
        { 1.5f, "150%", theme.c8 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.amount);
        const auto shown = AdvancedPanel::describeAmount (c.amount, theme);
        EXPECT_EQ (shown.text, c.text);
        EXPECT_EQ (shown.colour, c.colour);
    }
}

TEST (AdvancedPanel, SlidersMirrorTheAmountsBothWays)
{
    StandInProcessor processor { amountLayout() };
    AdvancedPanel panel { processor.tree };

    setAmount (processor.tree, 3, 0.37f);
    EXPECT_NEAR (sliderOf (panel, 3).getValue(), 0.37, 1.0e-6);
    // A maximum of 1.5 shows that the slider took its range from the amount parameter.
    EXPECT_EQ (sliderOf (panel, 3).getMaximum(), 1.5);

    // The synchronous notification makes the slider write the parameter before the next line reads
    // it.
    sliderOf (panel, 7).setValue (1.25, juce::sendNotificationSync);
    EXPECT_NEAR (amount (processor.tree, 7), 1.25f, 1.0e-6f);
}

TEST (AdvancedPanel, ResetSetsEveryAmountInItsOwnGesture)
{
    StandInProcessor processor { amountLayout() };
    AdvancedPanel panel { processor.tree };

    // Some amounts moved, some already at 100 %: each still gets its gesture.
    setAmount (processor.tree, 0, 0.0f);
    setAmount (processor.tree, 4, 1.5f);
    setAmount (processor.tree, 8, 0.42f);

    // One overlap counter is shared by all nine GestureCounters, so its most field records how
    // many gestures were ever open at the same time.
    morv::test::GestureOverlap overlap;
    std::vector<std::unique_ptr<GestureCounter>> host;

    for (int i = 0; i < 9; ++i)
        host.push_back (std::make_unique<GestureCounter> (*processor.tree.getParameter ("amt_" + effectIds[i]), &overlap));

    auto* reset = findChild<juce::TextButton> (panel);
    ASSERT_NE (reset, nullptr);
    EXPECT_EQ (reset->getButtonText(), "Reset all to 100%");
    // Calls the click handler directly, with no mouse and no message loop.
    reset->onClick();

    for (int i = 0; i < 9; ++i)
    {
        SCOPED_TRACE (effectIds[i]);
        EXPECT_EQ (amount (processor.tree, i), 1.0f);
        EXPECT_EQ (sliderOf (panel, i).getValue(), 1.0);
        EXPECT_EQ (host[(size_t) i]->begins, 1);
        EXPECT_TRUE (host[(size_t) i]->balanced());
        EXPECT_EQ (host[(size_t) i]->valueChangesOutsideGesture, 0);
    }

    // Separate gestures: each ends before the next begins.
    EXPECT_EQ (overlap.most, 1);
}

TEST (AdvancedPanel, AMissingAmountLeavesItsSliderUnbound)
{
    // The layout is built without the delay amount, so the slider at index 2 has no parameter
    // behind it.
    StandInProcessor processor { amountLayout ("delay") };
    AdvancedPanel panel { processor.tree };

    auto& unbound = sliderOf (panel, 2);
    EXPECT_EQ (unbound.getMaximum(), 10.0); // the slider's own default range
    unbound.setValue (0.3);

    setAmount (processor.tree, 3, 0.5f);
    auto* reset = findChild<juce::TextButton> (panel);
    ASSERT_NE (reset, nullptr);
    reset->onClick();

    // Reset leaves the unbound slider at 0.3 while still setting the bound amounts.
    EXPECT_EQ (unbound.getValue(), 0.3);
    EXPECT_EQ (amount (processor.tree, 3), 1.0f);
    EXPECT_EQ (sliderOf (panel, 3).getValue(), 1.0);
}

TEST (AdvancedPanel, RampCurveBoxListsTheChoicesAndFollowsTheParameter)
{
    StandInProcessor processor { amountLayout() };
    AdvancedPanel panel { processor.tree };

    auto* box = findChild<juce::ComboBox> (panel);
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getNumItems(), 2);
    EXPECT_EQ (box->getItemText (1), "Late surge");
    // Item ids start at 1, so id 1 is the first choice. Selecting id 2 stores choice index 1,
    // which reads as 1.0 from the raw value.
    EXPECT_EQ (box->getSelectedId(), 1);

    box->setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (processor.tree.getRawParameterValue ("rampCurve")->load(), 1.0f);
}

TEST (AdvancedPanel, Layout)
{
    StandInProcessor processor { amountLayout() };
    AdvancedPanel panel { processor.tree };

    struct Case
    {
        int width, height;
        juce::Rectangle<int> firstSlider, lastSlider, button, box;
    };

    // At 240 px height, the button and box grow from 21 to 24 px and move down to y 214. At 20 px
    // width, every width collapses to 0 at x 14. At 100 px height, the lower controls are pushed
    // to y 100 with zero height.
    const std::vector<Case> cases {
        { 386, 222, { 78, 28, 250, 19 }, { 78, 180, 250, 19 }, { 232, 199, 140, 21 }, { 92, 199, 110, 21 } },
        { 386, 240, { 78, 28, 250, 19 }, { 78, 180, 250, 19 }, { 232, 214, 140, 24 }, { 92, 214, 110, 24 } },
        { 20, 222, { 14, 28, 0, 19 }, { 14, 180, 0, 19 }, { 14, 199, 0, 21 }, { 14, 199, 0, 21 } },
        { 386, 100, { 78, 28, 250, 19 }, { 78, 100, 250, 0 }, { 232, 100, 140, 0 }, { 92, 100, 110, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        panel.setSize (c.width, c.height);

        EXPECT_EQ (sliderOf (panel, 0).getBounds(), c.firstSlider);
        EXPECT_EQ (sliderOf (panel, 8).getBounds(), c.lastSlider);
        EXPECT_EQ (findChild<juce::TextButton> (panel)->getBounds(), c.button);
        EXPECT_EQ (findChild<juce::ComboBox> (panel)->getBounds(), c.box);
    }
}

TEST (AdvancedPanel, PaintsValuesAbove100PercentInTheSecondAccent)
{
    StandInProcessor processor { amountLayout() };
    AdvancedPanel panel { processor.tree };
    panel.setSize (386, 222);

    // Classic's c8 is orange and its c5 near white: count clearly orange pixels in the value column.
    auto countAccentPixels = [&] (int effect)
    {
        const auto& slider = sliderOf (panel, effect);
        // The column starts 4 px right of the slider and is 40 px wide, where the value text is
        // drawn.
        const auto column = juce::Rectangle<int> (slider.getRight() + 4, slider.getY(), 40, slider.getHeight());
        const auto image = panel.createComponentSnapshot (column, true, 1.0f);
        int count = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);

                // A pixel whose red channel is more than 60 above its blue counts as orange. Plain
                // text has red and blue close together, so it is not counted.
                if (pixel.getRed() - pixel.getBlue() > 60)
                    ++count;
            }

        return count;
    };

    setAmount (processor.tree, 5, 1.0f);
    EXPECT_EQ (countAccentPixels (5), 0);
    setAmount (processor.tree, 5, 1.01f);
    EXPECT_GT (countAccentPixels (5), 5);
}

} // namespace
