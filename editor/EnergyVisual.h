#pragma once

#include "editor/EnergySimulation.h"
#include "editor/GenreTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace morv
{

/** The animated panel that shows how hard the riser is pushing: a glowing orb that swells,
    pulses and shakes with the energy, rings expanding from it (shaped by the theme's styleA)
    and particles rising from the bottom edge (shaped by styleB).

    It only displays: mouse clicks pass through it. The owner writes target (0..1) and then
    calls tick() with the elapsed time on every timer tick; without ticks it stands still.
    Message thread only.
*/
class EnergyVisual : public juce::Component
{
public:
    EnergyVisual();
    ~EnergyVisual() override = default;

    /** Advances the animation by dt seconds towards target, then repaints. */
    void tick (float dt);

    void paint (juce::Graphics&) override;

    const EnergySimulation& getSimulation() const noexcept { return simulation; }

    /** Theme in use; never null. The owner repaints after changing it. */
    const GenreTheme* theme;

    /** Intensity the display moves towards, 0..1. */
    float target = 0.0f;

private:
    void paintRings (juce::Graphics&, juce::Point<float> centre, float radius) const;
    void paintParticles (juce::Graphics&) const;
    void paintOrb (juce::Graphics&, juce::Point<float> centre, float radius) const;

    EnergySimulation simulation;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnergyVisual)
};

} // namespace morv
