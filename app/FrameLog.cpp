/*
 * Writes a text log with a rate and lead line at the top, then one line for each presented frame
 * and, where the ball's note changed, a landing line. FromEnvironment opens the file and is the
 * only way to get an object, which then owns the handle until its destructor closes it. Presented
 * reads the audio device and the shared ball, and keeps the last note between calls to notice a
 * change.
 */
#include "app/FrameLog.h"

#include <chrono>
#include <cstdlib>

#include "assets/FloatAsset.h"
#include "assets/IntAsset.h"
#include "engine/Log.h"
#include "engine/audio/AudioDevice.h"
#include "gameplay/BallControl.h"

std::unique_ptr<FrameLog> FrameLog::FromEnvironment() {
    const char* path = std::getenv("ORBALO_FRAME_LOG");
    // An empty value counts as unset.
    if (path == nullptr || *path == '\0') return nullptr;
    std::FILE* file = std::fopen(path, "w");
    if (file == nullptr) {
        engine::Log::Warning(std::string("Cannot write the frame log ") + path);
        return nullptr;
    }
    std::fprintf(file, "rate %d lead %.6f\n", engine::AudioDevice::SampleRate(),
                 engine::AudioDevice::PresentationLead());
    return std::unique_ptr<FrameLog>(new FrameLog(file));
}

FrameLog::~FrameLog() {
    std::fclose(file);
}

void FrameLog::Presented() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const long long nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    // The frame heard now: the device's reading less the lead it adds for the frames drawn.
    const double playing = engine::AudioDevice::HeardFrame() -
                           engine::AudioDevice::PresentationLead() * engine::AudioDevice::SampleRate();
    const BallControl* ball = BallControl::shared().ballStatic;
    // Without a ball following the music the line stops after the playing position, and lastNote
    // keeps its value.
    if (ball == nullptr || !ball->followingMusic) {
        std::fprintf(file, "frame %lld %.1f\n", nanos, playing);
        return;
    }
    std::fprintf(file, "frame %lld %.1f clock %.6f delay %.6f speed %.4f\n", nanos, playing,
                 ValueOf(ball->currentTime), ValueOf(ball->musicDelay), ball->currentAudioSpeed());
    const int note = ValueOf(ball->currentNote);
    // The first note read only fills lastNote, which starts at -1. Going from 0 to 1 then writes
    // "land 1".
    if (note != lastNote && lastNote >= 0 && ball->noteList != nullptr)
        std::fprintf(file, "land %d %.6f\n", note, ValueOf(ball->currentTimeAppear));
    lastNote = note;
}
