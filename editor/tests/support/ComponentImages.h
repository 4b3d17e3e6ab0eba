#pragma once

/*  Rendering components to images without a display, and reading the pixels back.

    Needs JUCE's GUI initialised (the GUI test environment, or a ScopedJuceInitialiser_GUI in a
    tool). Components rendered here never go on the desktop, so nothing that needs a window
    (keyboard focus, popup menus, dialogs) can be exercised this way.
*/

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>

namespace testgui
{

/** Sets a look-and-feel on a component for the lifetime of this object, and takes it off again
    before the look-and-feel can be destroyed. */
class ScopedLookAndFeel
{
public:
    ScopedLookAndFeel (juce::Component& c, juce::LookAndFeel& lf) : component (c) { component.setLookAndFeel (&lf); }
    ~ScopedLookAndFeel() { component.setLookAndFeel (nullptr); }

private:
    juce::Component& component;
    JUCE_DECLARE_NON_COPYABLE (ScopedLookAndFeel)
};

/** The component and its children drawn over background (transparent by default), at scale. */
inline juce::Image render (juce::Component& component, juce::Colour background = {}, float scale = 1.0f)
{
    const auto snapshot = component.createComponentSnapshot (component.getLocalBounds(), true, scale);

    juce::Image image (juce::Image::ARGB, snapshot.getWidth(), snapshot.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (background);
    g.drawImageAt (snapshot, 0, 0);
    return image;
}

/** An image of width x height filled with background, with paint run over it. */
inline juce::Image render (int width, int height, const std::function<void (juce::Graphics&)>& paint,
                           juce::Colour background = {})
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (background);
    paint (g);
    return image;
}

inline juce::Colour pixel (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y);
}

/** The largest difference of any one channel (alpha, red, green, blue) between a and b. */
inline int channelDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs ((int) a.getAlpha() - (int) b.getAlpha()),
                       std::abs ((int) a.getRed() - (int) b.getRed()),
                       std::abs ((int) a.getGreen() - (int) b.getGreen()),
                       std::abs ((int) a.getBlue() - (int) b.getBlue()));
}

/** How many pixels of area lie within tolerance of colour. */
inline int countPixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int count = 0;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (channelDistance (image.getPixelAt (x, y), colour) <= tolerance)
                ++count;

    return count;
}

/** How many pixels of area differ between two images of the same size by more than tolerance. */
inline int countDifferentPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int tolerance = 0)
{
    int count = 0;
    area = area.getIntersection (a.getBounds()).getIntersection (b.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (channelDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)) > tolerance)
                ++count;

    return count;
}

/** What colour over an opaque under looks like once drawn. */
inline juce::Colour composite (juce::Colour under, juce::Colour over)
{
    return under.overlaidWith (over);
}

inline bool writePng (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();

    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

} // namespace testgui
