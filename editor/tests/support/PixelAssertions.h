#pragma once

/*  GoogleTest assertions over rendered pixels. */

#include "editor/tests/support/ComponentImages.h"

#include <gtest/gtest.h>

namespace testgui
{

inline juce::String describe (juce::Colour c)
{
    return "0x" + c.toDisplayString (true);
}

/** Passes when actual lies within tolerance of expected in every channel. */
inline ::testing::AssertionResult coloursNear (juce::Colour actual, juce::Colour expected, int tolerance = 0)
{
    const auto distance = channelDistance (actual, expected);

    if (distance <= tolerance)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << describe (actual) << " is " << distance << " away from "
                                         << describe (expected) << " (tolerance " << tolerance << ")";
}

/** Passes when the pixel at (x, y) lies within tolerance of expected. */
inline ::testing::AssertionResult pixelNear (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 0)
{
    auto result = coloursNear (pixel (image, x, y), expected, tolerance);

    if (! result)
        result << " at (" << x << ", " << y << ")";

    return result;
}

} // namespace testgui
