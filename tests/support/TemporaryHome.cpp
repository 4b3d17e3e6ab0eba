// Add this file to a test executable whose tests construct the processor: it points HOME at a
// fresh temporary folder for the whole run, so that the user preset folder and the legacy preset
// folder (under ~/.config) never touch the real user's files. The folder is removed at the end.

#include "tests/support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class TemporaryHome final : public ::testing::Environment
{
public:
    void SetUp() override
    {
        home = std::make_unique<quorvel::test::ScopedTemporaryHome>();
        ASSERT_TRUE (home->getFolder().isDirectory());
    }

    void TearDown() override { home.reset(); }

private:
    std::unique_ptr<quorvel::test::ScopedTemporaryHome> home;
};

[[maybe_unused]] const auto* const temporaryHome = ::testing::AddGlobalTestEnvironment (new TemporaryHome());
} // namespace
