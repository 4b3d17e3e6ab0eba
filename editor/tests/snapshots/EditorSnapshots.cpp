// The whole editor as a host shows it: once per theme at the design size, at both size limits,
// with the ADVANCED panel open and with the knob driven by the auto ramp.

#include "editor/HalvexAudioProcessorEditor.h"
#include "editor/tests/snapshots/Snapshots.h"
#include "editor/tests/support/ComponentImages.h"
#include "editor/tests/support/EditorTestKit.h"
#include "presets/FactoryPresets.h"
#include "processor/HalvexAudioProcessor.h"

#include <cmath>
#include <memory>

namespace
{
using testgui::findChild;

struct Scene
{
    juce::String genre { "Classic" };
    int width = 600;
    float intensity = 0.62f;
    bool advancedOpen = false;
    bool rampDriving = false;
};

/** Plays a few blocks of a sine through the processor and lets the editor follow for a second. */
juce::Image renderEditor (const Scene& scene)
{
    // Keeps the processor's preset folders away from the real user's.
    testgui::ScopedHome home;
    HalvexAudioProcessor processor;
    processor.selectPreset (presetsOfGenre (processor.factoryPresets, scene.genre)[0]);

    auto* intensity = processor.parameters.getParameter ("intensity");
    intensity->setValueNotifyingHost (intensity->convertTo0to1 (scene.intensity));
    if (scene.rampDriving)
        processor.parameters.getParameter ("autoRamp")->setValueNotifyingHost (1.0f);

    processor.prepareToPlay (44100.0, 1024);

    auto editor = std::make_unique<HalvexAudioProcessorEditor> (processor);
    editor->setSize (scene.width, scene.width * 3 / 5);

    juce::AudioBuffer<float> buffer (2, 1024);
    juce::MidiBuffer midi;
    auto* energy = findChild<morv::EnergyVisual> (*editor);

    for (int tick = 0; tick < 30; ++tick)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto s = 0.6f * std::sin (0.031f * (float) (tick * 1024 + i));
            buffer.setSample (0, i, s);
            buffer.setSample (1, i, 0.8f * s);
        }

        processor.processBlock (buffer, midi);

        if (scene.rampDriving)
        {
            processor.autoRampDriving = true;
            processor.liveIntensity = 0.45f;
        }

        editor->timerCallback();
        // The timer measures real time; a snapshot wants a second of animation at once.
        energy->tick (0.033f);
    }

    if (scene.advancedOpen)
        for (auto* c : findChild<HalvexAudioProcessorEditor::Canvas> (*editor)->getChildren())
            if (auto* adv = dynamic_cast<juce::TextButton*> (c); adv != nullptr && adv->getButtonText() == "ADV")
                adv->setToggleState (true, juce::sendNotificationSync);

    auto image = testgui::render (*editor);
    editor.reset();
    processor.userPresetFolder.deleteRecursively();
    return image;
}

const snapshots::ThemeRegistrar themes { "editor", [] (const GenreTheme& theme)
{
    Scene scene;
    scene.genre = theme.name;
    return renderEditor (scene);
} };

const snapshots::Registrar smallest { "editor-size-450", []
{
    Scene scene;
    scene.width = 450;
    return renderEditor (scene);
} };

const snapshots::Registrar largest { "editor-size-1200", []
{
    Scene scene;
    scene.genre = "Trance";
    scene.width = 1200;
    return renderEditor (scene);
} };

const snapshots::Registrar advanced { "editor-advanced-open", []
{
    Scene scene;
    scene.genre = "Dubstep";
    scene.advancedOpen = true;
    return renderEditor (scene);
} };

const snapshots::Registrar ramp { "editor-auto-ramp", []
{
    Scene scene;
    scene.genre = "Techno";
    scene.intensity = 0.0f;
    scene.rampDriving = true;
    return renderEditor (scene);
} };
} // namespace
