// The editor's display timer and its teardown.

#include "editor/HalvexAudioProcessorEditor.h"

#include "editor/PresetMenu.h"
#include "processor/HalvexAudioProcessor.h"

#include <cmath>

HalvexAudioProcessorEditor::~HalvexAudioProcessorEditor()
{
    stopTimer();

    // A host may close the editor while the preset menu, the genre menu or the save dialog is
    // still open; they draw with this look-and-feel, which goes with the editor.
    morv::PresetMenu::closeWindowsUsing (lookAndFeel);

    canvas.setLookAndFeel (nullptr);
    tooltipWindow.setLookAndFeel (nullptr);
}

void HalvexAudioProcessorEditor::timerCallback()
{
    const auto now = juce::Time::getMillisecondCounterHiRes() * 0.001;
    const auto elapsed = now - lastTickSeconds;
    // A blocked message thread must not make the animation jump.
    const auto dt = (float) (elapsed < 0.0 ? 0.0 : juce::jmin (elapsed, 0.1));
    lastTickSeconds = now;

    const auto genre = processorRef.getCurrentPresetGenre();

    // Before the selector refresh, so a preset of another genre shows its name and its theme in
    // the same tick.
    if (genre != themeGenre)
    {
        themeGenre = genre;
        applyTheme (findTheme (genre));
    }

    presetSelector.refresh();

    const float live = processorRef.liveIntensity.load (std::memory_order_relaxed);
    const bool driving = processorRef.autoRampDriving.load (std::memory_order_relaxed);

    if (driving != intensityKnob.rampMode
        || (driving && std::abs (live - intensityKnob.rampValue) > 0.0005f))
    {
        intensityKnob.rampMode = driving;
        intensityKnob.rampValue = live;
        intensityKnob.repaint();
    }

    energyVisual.target = juce::jlimit (0.0f, 1.0f, live);
    energyVisual.tick (dt);

    if (std::abs (canvas.glowLevel - live) > 0.002f)
    {
        canvas.glowLevel = live;
        const auto area = canvas.glowArea;
        canvas.repaint (juce::Rectangle<float> (area.getX() - 40.0f, area.getY() - 40.0f,
                                                juce::jmax (0.0f, area.getWidth() + 80.0f),
                                                juce::jmax (0.0f, area.getHeight() + 80.0f))
                            .getSmallestIntegerContainer());
    }

    const auto right = processorRef.getAndResetPeak (1);
    const auto left = processorRef.getAndResetPeak (0);
    outputMeter.pushPeaks (left, right);
}
