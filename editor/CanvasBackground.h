#pragma once

#include "editor/GenreTheme.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace morv
{

/** The glow behind the knob: a radial gradient from colour (at the centre) to transparent at
    radius. */
struct CanvasGlow
{
    juce::Point<float> centre;
    float radius = 0.0f;
    juce::Colour colour;
};

/** The glow for a live intensity level (0 to 1) centred on and scaled to area; none when area is
    empty. The colour moves from c7 to c8 with the level clamped to 0..1, while radius and alpha
    follow the level as given. */
std::optional<CanvasGlow> getCanvasGlow (const GenreTheme& theme, float level, juce::Rectangle<float> area);

/** Paints everything the editor's canvas shows beneath its controls, in the canvas's own
    coordinates (the design size is 600 x 360): the background gradient, the dot grid, the glow
    for glowLevel around glowArea, the left panel, the title with the maker line, the theme's
    tagline, the hint line and the version. Changes no state; message thread. */
void paintCanvasBackground (juce::Graphics& g, int width, int height, const GenreTheme& theme,
                            float glowLevel, juce::Rectangle<float> glowArea);

} // namespace morv
