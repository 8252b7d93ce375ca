/*
 * Rebuilds the reminder series at start: Init subscribes to the opened event, shows what has come
 * due, then cancels and recreates one notification per message, with the message's index as its
 * id.
 */
#include "device/Ruvo_LocalNotification.h"

#include <chrono>

#include "assets/ListStringAsset.h"
#include "device/LocalNotification.h"

void Ruvo_LocalNotification::Init() {
    // Event::Add does not deduplicate, so removing first keeps a repeated Init from subscribing
    // twice.
    LocalNotification::OnNotificationOpened().Remove(this, &Ruvo_LocalNotification::onNotificationOpened);
    LocalNotification::OnNotificationOpened().Add(this, &Ruvo_LocalNotification::onNotificationOpened);
    LocalNotification::Init(notificationChannel, "Default Channel", "Generic notifications");
    // Reminders that came due while the game was closed are shown now.
    LocalNotification::ShowDue(std::chrono::system_clock::now());
    const std::vector<std::string> messages = dailyNotificationMessages != nullptr
                                                  ? dailyNotificationMessages->Value()
                                                  : std::vector<std::string>{};
    std::vector<int32_t> ids;
    std::vector<ScheduledNotification> series;
    auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    for (size_t i = 0; i < messages.size(); ++i) {
        ids.push_back(static_cast<int32_t>(i));
        // Message 0 falls due 86400 s from now, message 2 after 3 * 86400 = 259200 s.
        series.push_back({static_cast<int32_t>(i), notificationChannel, notificationTitle, messages[i],
                          now.count() + 86400 * static_cast<int64_t>(i + 1), ""});
    }
    // Must follow ShowDue: overdue reminders from the previous series share these ids and would be
    // dropped unshown if cancelled first.
    LocalNotification::CancelNotifications(ids);
    LocalNotification::CreateNotifications(series);
    Internal_SetReady(true);
}

void Ruvo_LocalNotification::OnEnable() {
    LocalNotification::RegisterEvents();
}

void Ruvo_LocalNotification::OnDisable() {
    LocalNotification::OnNotificationOpened().Remove(this, &Ruvo_LocalNotification::onNotificationOpened);
    LocalNotification::UnregisterEvents();
}
