/*
 * Keeps the audio device's lead at one refresh plus the median drawing time of up to 31 recent
 * frames; FrameStarted must precede FramePresented.
 */
#include "app/PresentationLead.h"

#include <algorithm>

#include "engine/audio/AudioDevice.h"

PresentationLead::PresentationLead(int refreshHz) : scanOut(refreshHz > 0 ? 1.0 / refreshHz : 0.0) {
    engine::AudioDevice::SetPresentationLead(seconds());
}

PresentationLead::~PresentationLead() {
    engine::AudioDevice::SetPresentationLead(0.0);
}

void PresentationLead::FrameStarted(Clock::time_point at) {
    started = at;
}

void PresentationLead::FramePresented(Clock::time_point at) {
    recent[count++ % recent.size()] = std::chrono::duration<double>(at - started).count();
    std::array<double, 31> sorted = recent;
    const std::size_t known = std::min(count, recent.size());
    // Only measured slots take part: after 4 frames, the third smallest is taken.
    std::nth_element(sorted.begin(), sorted.begin() + known / 2, sorted.begin() + known);
    drawing = sorted[known / 2];
    engine::AudioDevice::SetPresentationLead(seconds());
}
