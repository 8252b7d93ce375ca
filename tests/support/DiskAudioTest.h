#pragma once
// Test fixture for the real device path: SDL's disk driver stands in for a sound card, runs the
// device callback at a sound card's pace and writes what it was given (interleaved floats) to a
// file in the test's data folder.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/FreshRuntime.h"

namespace testsupport {

class DiskAudioTest : public FreshRuntime {
protected:
    void SetUp() override;
    // Closes the device and puts the audio driver setting back as it was.
    void TearDown() override;

    // Every sample the device has written so far.
    std::vector<float> ReadOutput() const;
    // Frames written so far (stereo).
    std::uint64_t WrittenFrames() const;

    std::filesystem::path output;

private:
    std::string previousDriver;
};

} // namespace testsupport
