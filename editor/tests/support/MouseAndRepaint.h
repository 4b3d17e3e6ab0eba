#pragma once

/*  Synthetic mouse events and a repaint counter for component tests without a display. */

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace testgui
{

/** A mouse event at position (in c's own coordinates) as JUCE would deliver it to c. */
inline juce::MouseEvent mouseEventAt (juce::Component& c, juce::Point<float> position,
                                      juce::ModifierKeys mods = {}, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, mods,
             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
             &c, &c, now, position, now, clicks, false };
}

/** How often a component asked to be repainted, with the areas of the partial repaints. A
    child's repaint reaches its parent too, as the part of the parent it covers. */
struct RepaintCount
{
    int count = 0;
    std::vector<juce::Rectangle<int>> areas;

    int countOf (juce::Rectangle<int> area) const { return (int) std::count (areas.begin(), areas.end(), area); }
};

/** Makes c visible and counts its repaint requests from now on. JUCE hands every repaint of a
    visible component to its cached image first; the one installed here records the request and
    draws nothing, so use it only on components whose pixels the test does not read. The
    component owns the counter image; the returned record outlives it. */
inline std::shared_ptr<RepaintCount> countRepaints (juce::Component& c)
{
    struct CountingImage final : juce::CachedComponentImage
    {
        explicit CountingImage (std::shared_ptr<RepaintCount> r) : record (std::move (r)) {}
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { ++record->count; return false; }
        bool invalidate (const juce::Rectangle<int>& area) override { ++record->count; record->areas.push_back (area); return false; }
        void releaseResources() override {}
        std::shared_ptr<RepaintCount> record;
    };

    auto record = std::make_shared<RepaintCount>();
    c.setVisible (true);
    c.setCachedComponentImage (new CountingImage (record));
    *record = {};
    return record;
}

} // namespace testgui
