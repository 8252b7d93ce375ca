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

// Lets HTTP requests answer during the frames: adds the HTTP update to the frame loop, once per
// test process (the systems of the frame loop outlive a runtime reset).
void DriveHttpEachFrame();

// A new empty folder under the system's temporary folder, removed by the caller.
std::filesystem::path MakeTempDir(const std::string& prefix);

} // namespace testsupport
