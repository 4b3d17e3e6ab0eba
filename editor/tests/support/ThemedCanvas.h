#pragma once

/*  A stand-in for the editor's canvas in tests and snapshots: 600 x 360, paints the canvas
    background of its theme and carries its own MorvLookAndFeel, so controls added to it look as
    they do in the editor. setTheme changes both and sends the look-and-feel change through the
    children, as the editor does. */

#include "editor/CanvasBackground.h"
#include "editor/MorvLookAndFeel.h"

namespace testgui
{

class ThemedCanvas : public juce::Component
{
public:
    explicit ThemedCanvas (const GenreTheme& initialTheme = findTheme ("Classic"))
    {
        setSize (600, 360);
        setLookAndFeel (&lookAndFeel);
        setTheme (initialTheme);
    }

    ~ThemedCanvas() override
    {
        setLookAndFeel (nullptr);
    }

    void setTheme (const GenreTheme& newTheme)
    {
        theme = &newTheme;
        lookAndFeel.setTheme (newTheme);
        sendLookAndFeelChange();
        repaint();
    }

    void paint (juce::Graphics& g) override
    {
        morv::paintCanvasBackground (g, getWidth(), getHeight(), *theme, glowLevel, glowArea);
    }

    const GenreTheme& getTheme() const noexcept { return *theme; }

    morv::MorvLookAndFeel lookAndFeel;
    float glowLevel = 0.0f;
    juce::Rectangle<float> glowArea;   // empty: no glow, as before the editor places the knob

private:
    const GenreTheme* theme = nullptr;
};

} // namespace testgui
