#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// Components need JUCE's message manager and GUI singletons. Rendering with
// createComponentSnapshot needs no display; tests that open real windows run on an Xvfb of their own.
class GuiTestEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override { gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { gui.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

[[maybe_unused]] auto* const environment =
    ::testing::AddGlobalTestEnvironment (new GuiTestEnvironment());
} // namespace
