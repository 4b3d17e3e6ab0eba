/*
 * A rotary intensity control bound to one parameter through a ParameterAttachment. Host or
 * automation changes arrive in parameterChanged; user edits go out as gestures. A drag opens a
 * gesture in mouseDown, sends values during mouseDrag and closes it in mouseUp, and the dragging
 * flag keeps begin and end balanced, including in the destructor. When the editor sets rampMode,
 * paint shows rampValue in place of the parameter value. The scale covers 270 degrees, starting at
 * the lower left.
 */
#include "editor/IntensityKnob.h"

#include "editor/JuceCompat.h"

namespace morv
{
namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;
    // Angles run clockwise from straight up, so -0.75π is lower left and a 1.5π sweep ends at the
    // lower right.
    constexpr float scaleStart = -0.75f * pi;
    constexpr float scaleSweep = 1.5f * pi;
    // 25 ticks split the scale into 24 steps; every fourth one is long, marking each sixth of the
    // range.
    constexpr int numTicks = 25;

    // Uses sin for x and -cos for y, so angle 0 points straight up and angles grow clockwise with
    // y pointing down, the same convention addCentredArc uses.
    juce::Point<float> pointOnCircle (float cx, float cy, float radius, float angle)
    {
        return { cx + radius * std::sin (angle), cy - radius * std::cos (angle) };
    }
}

IntensityKnob::IntensityKnob (juce::RangedAudioParameter& intensityParameter)
    : theme (&findTheme ("Classic")),
      attachment (intensityParameter, [this] (float v) { parameterChanged (v); }, nullptr)
{
    setRepaintsOnMouseActivity (false);
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    setTitle ("Intensity");
    // Pulls the parameter's current value into the knob straight away, so the first paint shows
    // it.
    attachment.sendInitialUpdate();
}

IntensityKnob::~IntensityKnob()
{
    // Closing the editor mid-drag must not leave the host waiting for the end of a gesture.
    if (dragging)
        attachment.endGesture();
}

void IntensityKnob::parameterChanged (float newValue)
{
    value = juce::jlimit (0.0f, 1.0f, newValue);
    repaint();
}

void IntensityKnob::mouseDown (const juce::MouseEvent& e)
{
    dragging = true;
    lastMousePosition = e.position;
    attachment.beginGesture();
}

void IntensityKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    // Rightward and upward motion both raise the value, so a diagonal drag counts twice; at 220 px
    // per full sweep, 22 px upwards adds 0.1.
    const auto step = (e.position.x - lastMousePosition.x) + (lastMousePosition.y - e.position.y);
    lastMousePosition = e.position;

    // Taking the step from the previous event lets the fine modifier change the rate mid-drag
    // without a jump.
    const auto pixelsPerSweep = e.mods.isCommandDown() ? 2200.0f : 220.0f;
    value = juce::jlimit (0.0f, 1.0f, value + step / pixelsPerSweep);
    attachment.setValueAsPartOfGesture (value);
    repaint();
}

void IntensityKnob::mouseUp (const juce::MouseEvent&)
{
    // Ends the gesture only if mouseDown opened one, keeping begin and end paired.
    if (dragging)
        attachment.endGesture();

    dragging = false;
}

void IntensityKnob::mouseDoubleClick (const juce::MouseEvent&)
{
    // A double-click resets to 0 as a single complete gesture.
    value = 0.0f;
    attachment.setValueAsCompleteGesture (value);
    repaint();
}

void IntensityKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The vertical wheel takes precedence; horizontal scrolling is used only when there is no
    // vertical movement.
    auto delta = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;

    if (wheel.isReversed)
        delta = -delta;

    if (delta == 0.0f)
        return;

    // Each wheel event moves a fixed 2% whatever its size, or 0.2% with the command key held.
    const auto step = e.mods.isCommandDown() ? 0.002f : 0.02f;
    value = juce::jlimit (0.0f, 1.0f, delta > 0.0f ? value + step : value - step);

    // A second gesture nested inside an open drag would reach the host as unbalanced
    // begin/end pairs, so a wheel step during a drag becomes part of the drag's gesture.
    if (dragging)
        attachment.setValueAsPartOfGesture (value);
    else
        attachment.setValueAsCompleteGesture (value);

    repaint();
}

void IntensityKnob::paint (juce::Graphics& g)
{
    const auto& t = *theme;
    // In auto-ramp mode the processor's live ramp value is shown instead of the parameter value.
    const auto v = rampMode ? rampValue : value;
    const auto clampedV = juce::jlimit (0.0f, 1.0f, v);

    // A 4 px margin on every side; in a 210 px box the outer radius is 101 px.
    const auto w = juce::jmax (0.0f, (float) getWidth() - 8.0f);
    const auto h = juce::jmax (0.0f, (float) getHeight() - 8.0f);
    const auto cx = 4.0f + w / 2.0f;
    const auto cy = 4.0f + h / 2.0f;
    const auto radius = juce::jmin (w, h) / 2.0f;
    // The face sits 31 px inside the outer radius, leaving room for the ticks and track; the 210
    // px box gives a 70 px face and an 85 px track radius.
    const auto faceRadius = radius - 31.0f;
    const auto valueAngle = scaleStart + v * scaleSweep;

    for (int i = 0; i < numTicks; ++i)
    {
        const auto tick = (float) i / (float) (numTicks - 1);
        const auto angle = scaleStart + tick * scaleSweep;
        const auto innerRadius = radius - (i % 4 == 0 ? 7.0f : 4.0f);
        // The small tolerance lights a tick that lies exactly at the value despite float rounding.
        const auto lit = tick <= v + 0.0001f;

        g.setColour (lit ? t.c7.interpolatedWith (t.c8, tick) : t.c3);
        g.drawLine (juce::Line<float> (pointOnCircle (cx, cy, radius - 1.0f, angle),
                                       pointOnCircle (cx, cy, innerRadius, angle)),
                    2.0f);
    }

    const auto arcRadius = radius - 16.0f;
    const juce::PathStrokeType trackStroke (11.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path track;
    track.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, scaleStart, scaleStart + scaleSweep, true);
    g.setColour (t.c4);
    g.strokePath (track, trackStroke);

    // Below 0.0005 no value arc is drawn, so at zero only the empty track shows.
    if (v > 0.0005f)
    {
        juce::Path arc;
        arc.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, scaleStart, valueAngle, true);

        g.setGradientFill (juce::ColourGradient (t.c7, cx - radius, cy + 0.6f * radius,
                                                 t.c8, cx + radius, cy - 0.2f * radius, false));
        // A wider 19 px stroke at 25 to 45% opacity goes beneath the 11 px value arc as a glow.
        g.setOpacity (0.25f + 0.2f * v);
        g.strokePath (arc, juce::PathStrokeType (19.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setOpacity (1.0f);
        g.strokePath (arc, trackStroke);
    }

    const juce::Rectangle<float> face (cx - faceRadius, cy - faceRadius, 2.0f * faceRadius, 2.0f * faceRadius);

    // Black at alpha 89 of 255, offset 4 px down, drawn as the face's drop shadow.
    g.setColour (juce::Colour ((juce::uint8) 0, (juce::uint8) 0, (juce::uint8) 0, (juce::uint8) 89));
    g.fillEllipse (face.translated (0.0f, 4.0f));

    // A vertical gradient from the outline colour at the top to a darkened panel colour at the
    // bottom.
    g.setGradientFill (juce::ColourGradient (t.c3, cx, cy - faceRadius, t.c2.darker (0.4f), cx, cy + faceRadius, false));
    g.fillEllipse (face);

    const auto accent = t.c7.interpolatedWith (t.c8, clampedV);

    g.setColour (accent.withAlpha (juce::jlimit (0.0f, 1.0f, 0.35f + 0.5f * v)));
    g.drawEllipse (face, 1.5f);

    // The value dot sits 10 px inside the face rim at the value's angle.
    const auto dot = pointOnCircle (cx, cy, faceRadius - 10.0f, valueAngle);
    g.setColour (accent);
    g.fillEllipse (dot.x - 4.5f, dot.y - 4.5f, 9.0f, 9.0f);

    g.setColour (t.c5);
    g.setFont (juce::FontOptions (0.52f * faceRadius, juce::Font::bold));
    // The percentage is rounded, so 0.456 shows as "46%".
    g.drawText (juce::String (juce::roundToInt (v * 100.0f)) + "%",
                juce::Rectangle<float> (cx - faceRadius, cy - 0.38f * faceRadius, 2.0f * faceRadius, 0.6f * faceRadius),
                juce::Justification::centred, false);

    g.setColour (t.c6);
    // The label scales with the face but never drops below 9 pt.
    g.setFont (juce::FontOptions (juce::jmax (0.16f * faceRadius, 9.0f), juce::Font::bold));
    g.drawText (rampMode ? "AUTO RAMP" : "INTENSITY",
                juce::Rectangle<float> (cx - faceRadius, cy + 0.23f * faceRadius, 2.0f * faceRadius, 0.3f * faceRadius),
                juce::Justification::centred, false);
}

} // namespace morv
