#pragma once
// Test fixture: every test starts from a fresh runtime with its own empty data folder.
#include <filesystem>
#include <gtest/gtest.h>

namespace testsupport {

class FreshRuntime : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::filesystem::path dataDir;
};

// A new empty folder under the system's temporary folder, removed by the caller.
std::filesystem::path MakeTempDir(const std::string& prefix);

} // namespace testsupport
