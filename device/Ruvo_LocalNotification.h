#pragma once
// Daily reminders: every start of the app replaces the series, one message per day from
// tomorrow at this time.
#include <string>

#include "startup/Ruvo_ServiceT.h"

class ListStringAsset;
struct ScheduledNotification;

class Ruvo_LocalNotification : public Ruvo_ServiceT<Ruvo_LocalNotification> {
public:
    std::string notificationChannel = "keltra2_channel";
    std::string notificationTitle = "Orbalo 3";
    ListStringAsset* dailyNotificationMessages = nullptr;

    void Init() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void onNotificationOpened(const ScheduledNotification&) {}
};
