/*
 * Checks morv::OutputMeter in two ways: by pushing sequences of left and right peaks and reading
 * back each channel's level, hold level and hold countdown, and by rendering it at 32 x 200 and
 * sampling pixels. The ballistics tables pin a -48 dB floor, a 1.2 dB fall per push and a hold of
 * 45 pushes, after which the marker falls at the same rate. Negative and non-finite peaks count as
 * silence. Every table case starts from a fresh meter, so no level or hold carries from one case
 * to the next.
 */
#include "editor/OutputMeter.h"
#include "editor/tests/support/PixelAssertions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

// The infinities and the quiet NaN feed the cases in which a non-finite peak must read as silence.
constexpr float inf = std::numeric_limits<float>::infinity();
const float nan = std::numeric_limits<float>::quiet_NaN();

// One step of input: the same left and right peak pair pushed times times in a row, so a long
// silence fits in one entry.
struct Push
{
    float left, right;
    int times = 1;
};

// Replays the pushes in order, and each pushPeaks call is one tick of the ballistics, so { 0, 0,
// 40 } advances the meter forty ticks.
void feed (morv::OutputMeter& meter, const std::vector<Push>& pushes)
{
    for (const auto& p : pushes)
        for (int i = 0; i < p.times; ++i)
            meter.pushPeaks (p.left, p.right);
}

struct ChannelState
{
    float levelDb, holdDb;
    int holdTicks; // -1: not checked
};

// The tolerance of a thousandth of a dB absorbs float error in values such as 20 log10(0.5), about
// -6.0206, while still telling apart steps of 1.2 dB.
void expectChannel (const morv::OutputMeter& meter, int channel, const ChannelState& expected)
{
    SCOPED_TRACE (channel == 0 ? "left" : "right");
    EXPECT_NEAR (meter.getLevelDb (channel), expected.levelDb, 1.0e-3f);
    EXPECT_NEAR (meter.getHoldDb (channel), expected.holdDb, 1.0e-3f);

    if (expected.holdTicks >= 0)
    {
        EXPECT_EQ (meter.getHoldTicks (channel), expected.holdTicks);
    }
}

TEST (OutputMeter, BallisticsFollowPeakSequences)
{
    // About -6.02 dB, and twice full scale sits the same distance above 0 dB, hence -halfDb in the
    // cases below.
    const auto halfDb = 20.0f * std::log10 (0.5f);

    struct Case
    {
        const char* name;
        std::vector<Push> pushes;
        ChannelState left, right;
    };

    // Traces behind the numbers: a full-scale push sets level and hold to 0 dB with 45 ticks to
    // go, and each silent push lowers the level by 1.2 dB and the countdown by one, so 39 silent
    // ticks give -46.8 dB with 6 left. After 44 silent ticks the countdown reaches 1, the 45th
    // starts the marker falling, and 84 = 44 + 40 falling ticks bring it to -48. A lower peak
    // lifts only the level: after 10 silent ticks the bar is at -12 dB, 0.5 lifts it to -6.02, and
    // the hold stays at 0 dB counting down to 34.
    const std::vector<Case> cases {
        { "silence from the start", { { 0.0f, 0.0f, 100 } }, { -48.0f, -48.0f, -1 }, { -48.0f, -48.0f, -1 } },
        { "full scale, then 1 tick of silence", { { 1.0f, 1.0f }, { 0.0f, 0.0f, 1 } }, { -1.2f, 0.0f, 44 }, { -1.2f, 0.0f, 44 } },
        { "full scale, then 39 ticks of silence", { { 1.0f, 1.0f }, { 0.0f, 0.0f, 39 } }, { -46.8f, 0.0f, 6 }, { -46.8f, 0.0f, 6 } },
        { "full scale, then 40 ticks of silence: bar empty", { { 1.0f, 1.0f }, { 0.0f, 0.0f, 40 } }, { -48.0f, 0.0f, 5 }, { -48.0f, 0.0f, 5 } },
        { "full scale, then 44 ticks of silence: still held", { { 1.0f, 1.0f }, { 0.0f, 0.0f, 44 } }, { -48.0f, 0.0f, 1 }, { -48.0f, 0.0f, 1 } },
        { "full scale, then 45 ticks of silence: marker falls", { { 1.0f, 1.0f }, { 0.0f, 0.0f, 45 } }, { -48.0f, -1.2f, 0 }, { -48.0f, -1.2f, 0 } },
        { "full scale, then 83 ticks of silence", { { 1.0f, 1.0f }, { 0.0f, 0.0f, 83 } }, { -48.0f, -46.8f, 0 }, { -48.0f, -46.8f, 0 } },
        { "full scale, then 84 ticks of silence: marker at the floor", { { 1.0f, 1.0f }, { 0.0f, 0.0f, 84 } }, { -48.0f, -48.0f, 0 }, { -48.0f, -48.0f, 0 } },
        { "half scale", { { 0.5f, 0.5f } }, { halfDb, halfDb, 45 }, { halfDb, halfDb, 45 } },
        { "-60 dB is raised to the floor", { { 0.001f, 0.001f } }, { -48.0f, -48.0f, -1 }, { -48.0f, -48.0f, -1 } },
        { "twice full scale shows above 0 dB", { { 2.0f, 2.0f } }, { -halfDb, -halfDb, 45 }, { -halfDb, -halfDb, 45 } },
        { "above 0 dB falls only by the ballistics", { { 2.0f, 2.0f }, { 0.0f, 0.0f, 5 } }, { -halfDb - 6.0f, -halfDb, 40 }, { -halfDb - 6.0f, -halfDb, 40 } },
        { "negative peak is silence", { { -1.0f, -0.5f } }, { -48.0f, -48.0f, -1 }, { -48.0f, -48.0f, -1 } },
        { "a peak at the held level restarts the hold", { { 1.0f, 1.0f }, { 0.0f, 0.0f, 30 }, { 1.0f, 1.0f } }, { 0.0f, 0.0f, 45 }, { 0.0f, 0.0f, 45 } },
        { "a restarted hold lasts 45 more ticks", { { 1.0f, 1.0f }, { 0.0f, 0.0f, 30 }, { 1.0f, 1.0f }, { 0.0f, 0.0f, 44 } }, { -48.0f, 0.0f, 1 }, { -48.0f, 0.0f, 1 } },
        { "a lower peak does not restart the hold", { { 1.0f, 1.0f }, { 0.0f, 0.0f, 10 }, { 0.5f, 0.5f } }, { halfDb, 0.0f, 34 }, { halfDb, 0.0f, 34 } },
        { "left only", { { 1.0f, 0.0f }, { 0.0f, 0.0f, 3 } }, { -3.6f, 0.0f, 42 }, { -48.0f, -48.0f, -1 } },
        { "right only", { { 0.0f, 0.5f } }, { -48.0f, -48.0f, -1 }, { halfDb, halfDb, 45 } },
        // A non-finite peak used to pin the bar and the marker at +inf for good.
        { "+inf is silence", { { inf, inf } }, { -48.0f, -48.0f, -1 }, { -48.0f, -48.0f, -1 } },
        { "NaN is silence", { { nan, nan } }, { -48.0f, -48.0f, -1 }, { -48.0f, -48.0f, -1 } },
        { "-inf is silence", { { -inf, -inf } }, { -48.0f, -48.0f, -1 }, { -48.0f, -48.0f, -1 } },
        { "+inf after a peak lets the bar fall", { { 1.0f, 1.0f }, { inf, nan, 2 } }, { -2.4f, 0.0f, 43 }, { -2.4f, 0.0f, 43 } },
        { "the meter recovers after +inf", { { inf, inf, 3 }, { 0.5f, 0.5f } }, { halfDb, halfDb, 45 }, { halfDb, halfDb, 45 } },
    };

    // The trace names the failing case, and the fresh meter keeps one sequence's hold and level
    // out of the next.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        morv::OutputMeter meter;
        feed (meter, c.pushes);
        expectChannel (meter, 0, c.left);
        expectChannel (meter, 1, c.right);
    }
}

TEST (OutputMeter, DbToFractionCoversTheScale)
{
    struct Case { float dB, fraction; };

    // These cases show dbToFraction mapping -48 dB to 0 and 0 dB to 1 linearly, with each 12 dB
    // worth a quarter, and clamping outside that range, so -60 reads as 0 and +6 as 1.
    for (const auto& c : { Case { -60.0f, 0.0f }, Case { -48.0f, 0.0f }, Case { -36.0f, 0.25f }, Case { -24.0f, 0.5f },
                           Case { -12.0f, 0.75f }, Case { 0.0f, 1.0f }, Case { 6.0f, 1.0f } })
    {
        SCOPED_TRACE (c.dB);
        EXPECT_FLOAT_EQ (morv::OutputMeter::dbToFraction (c.dB), c.fraction);
    }
}

TEST (OutputMeter, IgnoresTheMouse)
{
    morv::OutputMeter meter;
    // Both flags start true, so the test passes only if getInterceptsMouseClicks writes false into
    // each of them.
    bool self = true, children = true;
    meter.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
    EXPECT_EQ (meter.getTitle(), "Output meter");
}

// Rendered at the editor's size 32 x 200: bars at x 4 and 17.5, 10.5 wide, from y 4 down to 180.
class OutputMeterPixels : public ::testing::Test
{
protected:
    static constexpr int width = 32, height = 200;
    // 176 is the span from the bar's top at y 4 to its bottom at y 180.
    static constexpr float barTop = 4.0f, barHeight = 176.0f;

    void SetUp() override { meter.setSize (width, height); }

    juce::Image render() { return testgui::render (meter); }

    // Row whose pixels lie wholly inside the 2 px hold marker for a held level.
    static int markerRow (float holdDb)
    {
        // The marker's top edge sits one pixel above the held level's y, and the row below that
        // edge lies inside the marker. For 0 dB, top is 3 and the row is 4. For -1.2 dB (fraction
        // 0.975), top is 7.4 and the row is 8. For -24 dB, top is 91 and the row is 92.
        const auto top = barTop + barHeight - barHeight * morv::OutputMeter::dbToFraction (holdDb) - 1.0f;
        return (int) std::floor (top + 1.0f);
    }

    morv::OutputMeter meter;
};

TEST_F (OutputMeterPixels, HoldMarkerChangesColourWhenItStartsToFall)
{
    const auto& theme = *meter.theme;

    struct Case
    {
        const char* name;
        int silentTicks;
        float holdDb;
        juce::Colour colour;
    };

    // 44 silent ticks leave the hold at 0 dB with one tick to go. Tick 45 is the first fall. 64
    // ticks give 20 falling ticks of 1.2 dB each, which is -24 dB. The marker is expected in c14
    // while held and in c5 once it falls.
    for (const auto& c : { Case { "held at 0 dB", 44, 0.0f, theme.c14 },
                           Case { "first fall", 45, -1.2f, theme.c5 },
                           Case { "halfway down", 64, -24.0f, theme.c5 } })
    {
        SCOPED_TRACE (c.name);
        // A separate meter per case, sized like the fixture's, because feed changes state that
        // would otherwise carry from one case to the next.
        morv::OutputMeter fresh;
        fresh.setSize (width, height);
        feed (fresh, { { 1.0f, 0.0f }, { 0.0f, 0.0f, c.silentTicks } });
        const auto image = testgui::render (fresh);
        const auto row = markerRow (c.holdDb);

        // x 9 lies inside the left bar and x 22 inside the right one.
        EXPECT_TRUE (testgui::pixelNear (image, 9, row, c.colour, 2));
        // The right channel never saw a peak: its bar is bare track there.
        EXPECT_TRUE (testgui::pixelNear (image, 22, row, theme.c2, 2));
    }
}

TEST_F (OutputMeterPixels, SilenceShowsEmptyTracksAndNoMarker)
{
    // Ten silent ticks leave both channels at the floor with no hold to draw.
    feed (meter, { { 0.0f, 0.0f, 10 } });
    const auto image = render();

    // Rows 7 to 177 cover the inside of the bar while keeping a few pixels away from its ends at 4
    // and 180.
    for (int y = 7; y < 178; ++y)
    {
        SCOPED_TRACE (y);
        EXPECT_TRUE (testgui::pixelNear (image, 9, y, meter.theme->c2, 2));
        EXPECT_TRUE (testgui::pixelNear (image, 22, y, meter.theme->c2, 2));
    }
}

TEST_F (OutputMeterPixels, LevelGradientSpansTheWholeScale)
{
    const auto& theme = *meter.theme;

    // Full scale on the left: the top of the bar is the top colour, the bottom the bottom colour.
    // Quiet on the right (-40 dB): only the bottom colour shows.
    meter.pushPeaks (1.0f, 0.01f);
    const auto image = render();

    // Row 6 is near the 0 dB top of the full left bar, row 48 is the -12 dB mark, and row 178 is
    // near the bottom.
    EXPECT_TRUE (testgui::pixelNear (image, 9, 6, theme.c14, 12));
    EXPECT_TRUE (testgui::pixelNear (image, 9, 48, theme.c13, 12));
    EXPECT_TRUE (testgui::pixelNear (image, 9, 178, theme.c12, 6));
    // -40 dB is 8 dB above the floor, a fraction of 1/6, so the right bar fills only about 29 px,
    // up to y 150.7. Row 176 is inside that part, and row 100 lies above it.
    EXPECT_TRUE (testgui::pixelNear (image, 22, 176, theme.c12, 8));

    // Above the quiet bar the track shows.
    EXPECT_TRUE (testgui::pixelNear (image, 22, 100, theme.c2, 2));
}

TEST_F (OutputMeterPixels, ScaleTicksSitOnTheDecibelMarks)
{
    const auto& theme = *meter.theme;
    // Ticks are c6 at half alpha drawn over the c4 background, so the expected pixel is that
    // blend.
    const auto tick = theme.c4.overlaidWith (theme.c6.withAlpha ((juce::uint8) 0x80));
    const auto image = render();

    // 176 px over 48 dB is 44 px per 12 dB, so rows 4, 48, 92 and 136 are the 0, -12, -24 and -36
    // dB marks. Two rows lower only the background shows. x 2 and x 29 lie outside both bars.
    for (int y : { 4, 48, 92, 136 })
    {
        SCOPED_TRACE (y);
        EXPECT_TRUE (testgui::pixelNear (image, 2, y, tick, 2));
        EXPECT_TRUE (testgui::pixelNear (image, 29, y, tick, 2));
        EXPECT_TRUE (testgui::pixelNear (image, 2, y + 2, theme.c4, 2));
        EXPECT_TRUE (testgui::pixelNear (image, 29, y + 2, theme.c4, 2));
    }
}

} // namespace
