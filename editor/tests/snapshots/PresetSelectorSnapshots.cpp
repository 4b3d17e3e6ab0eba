// The preset selector in its states, per theme: a factory preset, the hovered arrow and name, a
// user preset with its badge, and a name too long for the pill.

#include "editor/PresetSelector.h"
#include "editor/tests/snapshots/Snapshots.h"
#include "editor/tests/support/ComponentImages.h"
#include "editor/tests/support/EditorTestKit.h"
#include "editor/tests/support/MouseAndRepaint.h"
#include "editor/tests/support/ThemedCanvas.h"
#include "processor/HalvexAudioProcessor.h"

#include <memory>
#include <vector>

namespace
{
struct State
{
    const char* userName;   // nullptr: the first factory preset
    float hoverX;           // < 0: no hover
};

const snapshots::ThemeRegistrar selectors { "preset-selector", [] (const GenreTheme& theme)
{
    testgui::ScopedHome home;
    testgui::ThemedCanvas canvas (theme);
    std::vector<std::unique_ptr<HalvexAudioProcessor>> processors;
    std::vector<std::unique_ptr<morv::PresetSelector>> selectors;

    const State states[] = {
        { nullptr, -1.0f },
        { nullptr, 20.0f },
        { nullptr, 115.0f },
        { "My Saturday Lift", -1.0f },
        { "A Very Long User Preset Name That Cannot Fit The Pill", 210.0f },
    };

    int y = 30;

    for (const auto& state : states)
    {
        auto& processor = *processors.emplace_back (std::make_unique<HalvexAudioProcessor>());

        if (state.userName != nullptr)
        {
            UserPreset user;
            user.name = state.userName;
            user.genre = theme.name;
            processor.loadUserPreset (user);
        }

        auto& selector = *selectors.emplace_back (std::make_unique<morv::PresetSelector> (processor));
        selector.theme = &theme;
        selector.setBounds (185, y, 230, 38);
        canvas.addAndMakeVisible (selector);

        if (state.hoverX >= 0.0f)
            selector.mouseMove (testgui::mouseEventAt (selector, { state.hoverX, 19.0f }));

        y += 60;
    }

    auto image = testgui::render (canvas, {}, 2.0f);
    selectors.clear();
    return image;
} };
} // namespace
