/*
 * Plays rumble pulses through SDL and counts them. Init opens the first haptic device, Light and
 * Medium hand their strength, length and counter to Pulse, and OnDisable closes the device.
 */
#include "device/Ruvo_Haptics.h"

#include <SDL.h>

#include "assets/BoolAsset.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace {
// Pulses played so far, by strength; a runtime reset counts afresh.
struct PulseCounts {
    int lights = 0;
    int mediums = 0;
};
PulseCounts counts;
engine::ResetHook reset([] { counts = {}; });
} // namespace

int Ruvo_Haptics::lightCount() {
    return counts.lights;
}
int Ruvo_Haptics::mediumCount() {
    return counts.mediums;
}

void Ruvo_Haptics::Init() {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0 && SDL_NumHaptics() > 0) {
        SDL_Haptic* haptic = SDL_HapticOpen(0);
        if (haptic != nullptr && SDL_HapticRumbleInit(haptic) == 0) {
            device = haptic;
        } else if (haptic != nullptr) {
            // Closed here because `device` never receives a handle that cannot rumble, so
            // OnDisable would not release it.
            SDL_HapticClose(haptic);
        }
    }
    // Ready even without a usable device: pulses are then counted but not played.
    Internal_SetReady(true);
}

void Ruvo_Haptics::OnDisable() {
    if (device != nullptr) SDL_HapticClose(static_cast<SDL_Haptic*>(device));
    // Cleared so that a later Pulse or a second OnDisable does not touch the closed handle.
    device = nullptr;
}

void Ruvo_Haptics::Pulse(float strength, unsigned milliseconds, int& counter) {
    Ruvo_Haptics* api = Api();
    if (api == nullptr || api->enableHaptics == nullptr || !api->enableHaptics->Value()) return;
    ++counter;
    if (api->device != nullptr)
        SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(api->device), strength, milliseconds);
}

void Ruvo_Haptics::Light() {
    Pulse(0.3f, 20, counts.lights);
}

void Ruvo_Haptics::Medium() {
    Pulse(0.6f, 40, counts.mediums);
}
