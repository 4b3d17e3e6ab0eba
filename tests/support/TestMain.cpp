#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace
{
// Test builds send JUCE's assertions through juce::Logger (JUCE_LOG_ASSERTIONS); this logger turns
// each one into a failure of the test that is running, whichever thread raised it.
class AssertionFailingLogger final : public juce::Logger
{
protected:
    void logMessage (const juce::String& message) override
    {
        if (message.contains ("JUCE Assertion failure"))
            ADD_FAILURE() << message;
        else
            std::cerr << message << std::endl;
    }
};
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    AssertionFailingLogger logger;
    juce::Logger::setCurrentLogger (&logger);
    const int result = RUN_ALL_TESTS();
    juce::Logger::setCurrentLogger (nullptr);
    return result;
}
