#pragma once
// The local-notification service as the game uses it: a channel, notifications scheduled for a
// point in time, cancelled by id. On the desktop the schedule is kept in the data folder
// (notifications.json, written whole) and a notification that has come due is shown through the
// desktop's notification service when one runs (notify-send), else as a log line.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Event.h"

struct ScheduledNotification {
    int32_t id = 0;
    std::string channel;
    std::string title;
    std::string content;
    // Seconds since the epoch.
    int64_t pushTime = 0;
    std::string data;
};

class LocalNotification {
public:
    static void Init(const std::string& id, const std::string& name, const std::string& description);
    static void CreateNotification(int32_t id, const std::string& title, const std::string& content,
                                   std::chrono::system_clock::time_point pushTime, const std::string& data);
    static void CancelNotification(int32_t id);
    // Several at once, with one write of the schedule.
    static void CreateNotifications(const std::vector<ScheduledNotification>& notifications);
    static void CancelNotifications(const std::vector<int32_t>& ids);
    static void RegisterEvents();
    static void UnregisterEvents();
    // The schedule as stored.
    static std::vector<ScheduledNotification> Scheduled();
    // Shows (and removes) the notifications that have come due by `now`; returns how many.
    static int ShowDue(std::chrono::system_clock::time_point now);
    static engine::Event<const ScheduledNotification&>& OnNotificationOpened();
};
