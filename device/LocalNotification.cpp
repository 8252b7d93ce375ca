/*
 * Keeps reminders in a JSON file in the data folder and shows those that have come due. No list
 * stays in memory: each change reads the whole file through Scheduled, edits the list and writes
 * it back through Store. Init sets the channel that later entries get by default. Nothing here
 * runs on a timer, so reminders appear when ShowDue is called.
 */
#include "device/LocalNotification.h"

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Paths.h"

namespace {

std::string currentChannel = "default";

std::filesystem::path StorePath() {
    return engine::Paths::DataDir() / "notifications.json";
}

// Replaces the whole file, so callers pass the complete list, not just the changes.
void Store(const std::vector<ScheduledNotification>& list) {
    nlohmann::json json = nlohmann::json::array();
    for (const ScheduledNotification& n : list)
        json.push_back({{"id", n.id},
                        {"channel", n.channel},
                        {"title", n.title},
                        {"content", n.content},
                        {"pushTime", n.pushTime},
                        {"data", n.data}});
    engine::Files::WriteAtomic(StorePath(), json.dump(1));
}

// The desktop's notification service, when a session has one; the texts go as arguments, never
// through a shell.
bool ShowOnDesktop(const ScheduledNotification& n) {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) return false;
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        execlp("notify-send", "notify-send", "--app-name=Orbalo", n.title.c_str(), n.content.c_str(),
               static_cast<char*>(nullptr));
        // Reached only if execlp failed. _exit skips the exit handlers and buffered output
        // inherited from the parent, and 127 makes the parent see a failure.
        _exit(127);
    }
    int status = 0;
    // Blocks until notify-send ends, and reaps the child so it does not linger as a zombie.
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

engine::Event<const ScheduledNotification&>& LocalNotification::OnNotificationOpened() {
    static engine::Event<const ScheduledNotification&> opened;
    return opened;
}

void LocalNotification::Init(const std::string& id, const std::string&, const std::string&) {
    currentChannel = id;
}

// A missing file gives an empty list. Absent fields take defaults, but one of the wrong type
// throws: if the third entry is bad, the first two are returned.
std::vector<ScheduledNotification> LocalNotification::Scheduled() {
    std::vector<ScheduledNotification> list;
    auto text = engine::Files::ReadAll(StorePath());
    if (!text) return list;
    try {
        for (const auto& n : nlohmann::json::parse(*text))
            list.push_back({n.value("id", 0), n.value("channel", std::string()),
                            n.value("title", std::string()), n.value("content", std::string()),
                            n.value("pushTime", int64_t{0}), n.value("data", std::string())});
    } catch (const std::exception& error) {
        engine::Log::Warning(std::string("Scheduled notifications cannot be read: ") + error.what());
    }
    return list;
}

void LocalNotification::CreateNotification(int32_t id, const std::string& title, const std::string& content,
                                           std::chrono::system_clock::time_point pushTime,
                                           const std::string& data) {
    // Whole seconds are stored, so 100.9 becomes 100.
    CreateNotifications(
        {{id, currentChannel, title, content,
          std::chrono::duration_cast<std::chrono::seconds>(pushTime.time_since_epoch()).count(), data}});
}

// An entry replaces the stored one with the same id; among duplicates in the input the last wins.
void LocalNotification::CreateNotifications(const std::vector<ScheduledNotification>& notifications) {
    auto list = Scheduled();
    for (ScheduledNotification n : notifications) {
        std::erase_if(list, [&](const ScheduledNotification& old) { return old.id == n.id; });
        if (n.channel.empty()) n.channel = currentChannel;
        list.push_back(std::move(n));
    }
    Store(list);
}

void LocalNotification::CancelNotification(int32_t id) {
    CancelNotifications({id});
}

void LocalNotification::CancelNotifications(const std::vector<int32_t>& ids) {
    auto list = Scheduled();
    size_t removed = std::erase_if(list, [&](const ScheduledNotification& n) {
        return std::find(ids.begin(), ids.end(), n.id) != ids.end();
    });
    if (removed > 0) Store(list);
}

void LocalNotification::RegisterEvents() {}
void LocalNotification::UnregisterEvents() {}

// An entry is due once its second is reached: at 100, pushTime 100 is shown and 101 is kept. Shown
// entries are dropped from the file so they do not appear again, and one that could only be logged
// counts as shown.
int LocalNotification::ShowDue(std::chrono::system_clock::time_point now) {
    auto list = Scheduled();
    int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    int shown = 0;
    std::vector<ScheduledNotification> kept;
    for (const ScheduledNotification& n : list) {
        if (n.pushTime > seconds) {
            kept.push_back(n);
            continue;
        }
        if (!ShowOnDesktop(n)) engine::Log::Info("Reminder: " + n.title + " - " + n.content);
        ++shown;
    }
    if (shown > 0) Store(kept);
    return shown;
}
