#include "device/Ruvo_LocalNotification.h"

#include <chrono>

#include "assets/ListStringAsset.h"
#include "device/LocalNotification.h"

void Ruvo_LocalNotification::Init() {
    LocalNotification::OnNotificationOpened().Remove(this, &Ruvo_LocalNotification::onNotificationOpened);
    LocalNotification::OnNotificationOpened().Add(this, &Ruvo_LocalNotification::onNotificationOpened);
    LocalNotification::Init(notificationChannel, "Default Channel", "Generic notifications");
    // Reminders that came due while the game was closed are shown now.
    LocalNotification::ShowDue(std::chrono::system_clock::now());
    const std::vector<std::string> messages = dailyNotificationMessages != nullptr
                                                  ? dailyNotificationMessages->Value()
                                                  : std::vector<std::string>{};
    for (size_t i = 0; i < messages.size(); ++i)
        LocalNotification::CancelNotification(static_cast<int32_t>(i));
    auto now = std::chrono::system_clock::now();
    for (size_t i = 0; i < messages.size(); ++i)
        LocalNotification::CreateNotification(static_cast<int32_t>(i), notificationTitle, messages[i],
                                              now + std::chrono::hours(24) * static_cast<int>(i + 1), "");
    Internal_SetReady(true);
}

void Ruvo_LocalNotification::OnEnable() {
    LocalNotification::RegisterEvents();
}

void Ruvo_LocalNotification::OnDisable() {
    LocalNotification::OnNotificationOpened().Remove(this, &Ruvo_LocalNotification::onNotificationOpened);
    LocalNotification::UnregisterEvents();
}
