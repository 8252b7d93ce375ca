/*
 * Sends the quality switch's present state as the status word of one analytics event; with no
 * switch set, nothing is sent.
 */
#include "gameanalytics/GraphictSettingAnalytic.h"

#include "analytics/Ruvo_Analytics.h"
#include "analytics/Ruvo_EventKey.h"
#include "analytics/Ruvo_EventParam.h"
#include "engine/VisualState.h"

void GraphictSettingAnalytic::OnQualityChanged() {
    if (qualityVS == nullptr) return;
    Ruvo_Analytics::LogEvent(Ruvo_EventKey::graphic_setting,
                             {Ruvo_EventParam::status, StatusOf(qualityVS->currentState())});
}
