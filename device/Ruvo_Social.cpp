/*
 * Init logs one line and reports readiness within the same call.
 */
#include "device/Ruvo_Social.h"

#include "engine/Log.h"

void Ruvo_Social::Init() {
    engine::Log::Debug("Social: app activated");
    Internal_SetReady(true);
}
