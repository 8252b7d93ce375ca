/*
 * Flips the shared haptics setting, then brings the visual state, the saved copy and the analytics
 * report in line with it.
 */
#include "device/ToggleVibration.h"

#include "analytics/Ruvo_Analytics.h"
#include "analytics/Ruvo_EventKey.h"
#include "analytics/Ruvo_EventParam.h"
#include "assets/BoolAsset.h"
#include "delivery/Ruvo_Web.h"
#include "engine/VisualState.h"

void ToggleVibration::Refresh() {
    if (vs != nullptr && enableHaptics != nullptr) vs->SetState(enableHaptics->Value() ? 1 : 0);
}

void ToggleVibration::Toggle() {
    if (enableHaptics == nullptr) return;
    enableHaptics->Value(!enableHaptics->Value());
    Refresh();
    // Runs after the flip, so the saved JSON holds the new value.
    Ruvo_Web::SaveConfig(enableHaptics->ToJson(), enableHaptics->CacheName());
    Ruvo_Analytics::LogEvent(Ruvo_EventKey::vibration_setting,
                             {Ruvo_EventParam::status, enableHaptics->Value() ? "ON" : "OFF"});
}
