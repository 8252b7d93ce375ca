/*
 * Points SDL at its disk audio driver through environment variables and reads back the file it
 * writes. SetUp must run before the device is opened for the settings to take effect.
 */
#include "tests/support/DiskAudioTest.h"

#include <cstdlib>
#include <cstring>

#include "engine/Files.h"
#include "engine/audio/AudioDevice.h"

namespace testsupport {

void DiskAudioTest::SetUp() {
    FreshRuntime::SetUp();
    output = dataDir / "device.raw";
    if (const char* driver = std::getenv("SDL_AUDIODRIVER")) previousDriver = driver;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
}

void DiskAudioTest::TearDown() {
    // The device is closed first, because the base TearDown deletes the folder that holds its
    // output file.
    engine::AudioDevice::Close();
    unsetenv("SDL_DISKAUDIOFILE");
    if (previousDriver.empty())
        unsetenv("SDL_AUDIODRIVER");
    else
        setenv("SDL_AUDIODRIVER", previousDriver.c_str(), 1);
    FreshRuntime::TearDown();
}

std::vector<float> DiskAudioTest::ReadOutput() const {
    std::string bytes = engine::Files::ReadAll(output).value_or("");
    // The division drops an incomplete last sample: 10 bytes give 2 floats.
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

std::uint64_t DiskAudioTest::WrittenFrames() const {
    std::error_code ec;
    auto size = std::filesystem::file_size(output, ec);
    // A stereo frame takes 8 bytes; a missing file counts as 0 frames.
    return ec ? 0 : size / (2 * sizeof(float));
}

} // namespace testsupport
