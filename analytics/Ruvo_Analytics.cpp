/*
 * Turns the game's events and user properties into JSON records and writes them to the journal.
 * LogEvent checks the parameters or holds the event back, Queue collects reports and schedules a
 * Flush, and Flush appends them to the journal and wakes the collector. The short Log methods pick
 * names and format values for these paths. Init must have built the journal before anything is
 * written; until then reports wait in outgoing, while events not yet allowed wait in the delayed
 * queue.
 */
#include "analytics/Ruvo_Analytics.h"

#include <chrono>
#include <cmath>
#include <fmt/chrono.h>
#include <fmt/format.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <random>

#include "analytics/AnalyticsCollector.h"
#include "analytics/AnalyticsJournal.h"
#include "analytics/Ruvo_EventParam.h"
#include "assets/IntAsset.h"
#include "assets/Ruvo_Helper.h"
#include "engine/Prefs.h"
#include "engine/Runtime.h"
#include "engine/Settings.h"
#include "startup/Async.h"

namespace {

// The events held back until sending is allowed; a runtime reset forgets them.
struct DelayedEvents {
    std::deque<Ruvo_Analytics::EventData> events;
};
DelayedEvents delayed;
engine::ResetHook reset([] { delayed = {}; });

constexpr const char* sendCallId = "ruvo.analytics.send";

std::string Whole(float seconds) {
    // Cuts the fraction off and does not round: 3.9 seconds gives 3.
    return std::to_string(static_cast<long long>(seconds));
}

std::chrono::milliseconds MillisSetting(std::string_view key, long fallback) {
    try {
        // stol reads the leading number, so 250ms gives 250; text without one, or a number too
        // large, throws and the fallback is used.
        return std::chrono::milliseconds(std::stol(engine::Settings::GetOr(key, std::to_string(fallback))));
    } catch (const std::exception&) {
        return std::chrono::milliseconds(fallback);
    }
}

} // namespace

Ruvo_Analytics::Ruvo_Analytics() = default;
Ruvo_Analytics::~Ruvo_Analytics() = default;

std::deque<Ruvo_Analytics::EventData>& Ruvo_Analytics::DelayEvent() {
    return delayed.events;
}

std::string Ruvo_Analytics::DeviceId() {
    std::string id = engine::Prefs::GetString("analytics.uid");
    if (!id.empty()) return id;
    std::random_device device;
    // Four 32-bit values padded to 8 hex digits each give a fixed length of 32. The id is stored
    // and saved at once, so later calls and later runs return the same one.
    id = fmt::format("{:08x}{:08x}{:08x}{:08x}", device(), device(), device(), device());
    engine::Prefs::SetString("analytics.uid", id);
    engine::Prefs::Save();
    return id;
}

// Looks only for a running non-loopback interface with an IPv4 or IPv6 address; nothing is
// contacted, so true does not prove that a server can be reached.
bool Ruvo_Analytics::HasInternet() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* it = list; it != nullptr && !found; it = it->ifa_next)
        found = it->ifa_addr != nullptr && (it->ifa_flags & IFF_UP) && (it->ifa_flags & IFF_RUNNING) &&
                !(it->ifa_flags & IFF_LOOPBACK) &&
                (it->ifa_addr->sa_family == AF_INET || it->ifa_addr->sa_family == AF_INET6);
    freeifaddrs(list);
    return found;
}

void Ruvo_Analytics::Init() {
    apf_devKey = engine::Settings::GetOr("analytics.attributionKey", "");
    AnalyticsJournal::Options journalOptions;
    journalOptions.folder = AnalyticsJournal::DefaultFolder();
    try {
        journalOptions.maxFileBytes =
            std::stoull(engine::Settings::GetOr("analytics.journalMaxBytes", "1048576"));
    } catch (const std::exception&) {
    }
    journalSink = std::make_unique<AnalyticsJournal>(journalOptions);
    std::string url = engine::Settings::GetOr("analytics.collectorUrl", "");
    // Without an address no collector is made; records still go to the journal and wait there,
    // within its size limits, for a run that has one.
    if (!url.empty()) {
        AnalyticsCollector::Options options;
        options.url = url;
        options.firstRetry = MillisSetting("analytics.retryMillis", 1000);
        options.flushEvery = MillisSetting("analytics.flushMillis", 2000);
        // The collector keeps a reference to the journal and starts its thread in the constructor,
        // so the journal must exist first.
        collectorSink = std::make_unique<AnalyticsCollector>(*journalSink, options);
    }
    Internal_SetReady(true);
    if (sessionAsset != nullptr) SegmentProperties("SEGMENT_SESSION", std::to_string(sessionAsset->Value()));
    SegmentProperties(Ruvo_UserSegment::uid, DeviceId());
    // Events logged before the service existed go out now, in order.
    bool allowed = _AllowSendEvent;
    // AllowSendEvent returns early when the value does not change; clearing the flag first makes a
    // call with true drain the held events. If sending was not allowed, they stay held.
    _AllowSendEvent = false;
    AllowSendEvent(allowed);
}

void Ruvo_Analytics::OnDestroy() {
    // Reports still waiting for the next pass go to the journal now.
    if (journalSink) Flush();
    // This joins the collector's thread, which still uses the journal, so the journal may go only
    // afterwards. Joining allows no grace: a post in flight is cut off and its records stay on
    // disk.
    collectorSink.reset();
    journalSink.reset();
    Ruvo_ServiceT::OnDestroy();
}

void Ruvo_Analytics::AllowSendEvent(bool value) {
    if (_AllowSendEvent == value) return;
    // Set before the loop, because LogEvent reads the flag and would put each event straight back.
    _AllowSendEvent = value;
    if (!value) return;
    while (!delayed.events.empty() && _AllowSendEvent) {
        EventData event = std::move(delayed.events.front());
        delayed.events.pop_front();
        LogEvent(event.evtName, std::move(event.param));
    }
}

void Ruvo_Analytics::LogEvent(std::string_view name, Pairs pairs) {
    Ruvo_Analytics* api = Api();
    // Held events keep their raw pairs; the checks below run when AllowSendEvent passes them in
    // again.
    if (api == nullptr || !api->_AllowSendEvent) {
        delayed.events.push_back({std::string(name), std::move(pairs)});
        return;
    }
    Report report;
    report.name = std::string(name);
    // Pairs alternate key and value. A missing or empty key or a missing value skips that pair, an
    // empty value is kept, and an odd last item is ignored: name, A, time, nothing sends just
    // name.
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        if (!pairs[i] || pairs[i]->empty() || !pairs[i + 1]) continue;
        for (const auto& [key, value] : report.params)
            if (key == *pairs[i]) {
                engine::Log::Warning(fmt::format("Analytics event {} names {} twice: not sent", name, key));
                return;
            }
        report.params.emplace_back(*pairs[i], *pairs[i + 1]);
    }
    api->Queue(std::move(report));
}

// Unlike events, properties are not held back by _AllowSendEvent, and without a service they are
// dropped rather than kept.
void Ruvo_Analytics::SegmentProperties(std::string_view property, std::string_view value) {
    Ruvo_Analytics* api = Api();
    if (api == nullptr) return;
    Report report;
    report.property = true;
    report.name = std::string(property);
    report.value = std::string(value);
    api->Queue(std::move(report));
}

void Ruvo_Analytics::Queue(Report report) {
    outgoing.push_back(std::move(report));
    // One deferred send for everything queued in this frame, so reports keep their order (the
    // scheduler runs its newest calls first).
    auto call = Async::Call(
        [] {
            if (Ruvo_Analytics* api = Api()) api->Flush();
        },
        0, sendCallId);
    // Without a scheduled call nothing would send the reports later, so they are written now.
    if (call == nullptr) Flush();
}

void Ruvo_Analytics::Flush() {
    if (!IsReady() || !journalSink) {
        // Not started yet: the reports wait for the service.
        Async::Wait([] { return IsReady(); },
                    [] {
                        if (Ruvo_Analytics* api = Api()) api->Flush();
                    },
                    0, sendCallId);
        return;
    }
    std::vector<Report> reports = std::move(outgoing);
    outgoing.clear();
    if (reports.empty()) return;
    // One UTC time with milliseconds serves the whole pass: it is the time of writing, not of
    // logging, so an event held back bears the time of its release. The journal's sequence numbers
    // keep the order among equal times.
    std::string time = fmt::format(
        "{:%FT%TZ}", std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now()));
    std::string uid = DeviceId();
    int session = sessionAsset != nullptr ? sessionAsset->Value() : 0;
    for (const Report& report : reports) {
        nlohmann::ordered_json record;
        record["time"] = time;
        record["uid"] = uid;
        record["session"] = session;
        if (report.property) {
            record["property"] = report.name;
            record["value"] = report.value;
        } else {
            record["event"] = report.name;
            nlohmann::ordered_json params = nlohmann::ordered_json::object();
            for (const auto& [key, value] : report.params)
                params[key] = value;
            record["params"] = params;
        }
        journalSink->Append(record);
    }
    if (collectorSink) collectorSink->Notify();
}

void Ruvo_Analytics::LogCountSEGMENT(std::string_view key, std::string_view property) {
    // Copies the names, since the call may run after the text behind the views is gone. A stored 4
    // becomes 5, is saved and sent as 5; a first call sends 1.
    auto count = [k = std::string(key), p = std::string(property)] {
        int value = engine::Prefs::GetInt(k, 0) + 1;
        engine::Prefs::SetInt(k, value);
        engine::Prefs::Save();
        SegmentProperties(p, std::to_string(value));
    };
    if (Async::Call(count, 0) == nullptr) count();
}

void Ruvo_Analytics::LogSessionTime(float seconds) {
    SegmentProperties(Ruvo_UserSegment::session_duration, Ruvo_Helper::NumberText(seconds));
    // Each call adds to the stored total, so pass the length of one session once: a stored 100 and
    // a session of 20.5 make 120.5.
    float total = engine::Prefs::GetFloat("SEGMENT_TOTAL_TIME", 0) + seconds;
    engine::Prefs::SetFloat("SEGMENT_TOTAL_TIME", total);
    engine::Prefs::Save();
    SegmentProperties(Ruvo_UserSegment::total_time, Ruvo_Helper::NumberText(total));
}
void Ruvo_Analytics::LogTimePlay(float seconds) {
    SegmentProperties(Ruvo_UserSegment::play_time, std::to_string(static_cast<int>(seconds)));
}
void Ruvo_Analytics::LogScreen(std::string_view screen) {
    SegmentProperties(Ruvo_UserSegment::screen, screen);
}
void Ruvo_Analytics::LogSongStart() {
    SegmentProperties(Ruvo_UserSegment::song_start, "1");
}
void Ruvo_Analytics::LogSongEnd() {
    SegmentProperties(Ruvo_UserSegment::song_end, "1");
}
void Ruvo_Analytics::LogSongBuy(int count) {
    SegmentProperties(Ruvo_UserSegment::song_buy, std::to_string(count));
}
void Ruvo_Analytics::LogSessionStar(int count) {
    SegmentProperties(Ruvo_UserSegment::scol, std::to_string(count));
}
void Ruvo_Analytics::LogStar(int count) {
    SegmentProperties(Ruvo_UserSegment::sown, std::to_string(count));
}
void Ruvo_Analytics::LogAb(std::string_view text) {
    SegmentProperties(Ruvo_UserSegment::ab, text);
}
void Ruvo_Analytics::LogUnlockSong(std::string_view id, std::string_view type) {
    LogEvent("unlock_song", {"songid", std::string(id), "type", std::string(type)});
}
void Ruvo_Analytics::LogLoadingSong(std::string_view name) {
    LogEvent("song_start_load", {"name", std::string(name)});
}
void Ruvo_Analytics::LogLoadingMidi(std::string_view name) {
    LogEvent("midi_start_load", {"name", std::string(name)});
}
void Ruvo_Analytics::SongLoadSuccess(std::string_view name, float seconds) {
    LogEvent("song_load_success", {"name", std::string(name), "time", Whole(seconds)});
}
void Ruvo_Analytics::MidiLoadSuccess(std::string_view name, float seconds) {
    LogEvent("midi_load_success", {"name", std::string(name), "time", Whole(seconds)});
}
void Ruvo_Analytics::LogLoadSongError(std::string_view id) {
    // The network is checked at the moment of failure, so a held event still tells the state at
    // that time.
    LogEvent("song_load_fail", {"songid", std::string(id), "hasInternet", HasInternet() ? "true" : "false"});
}
void Ruvo_Analytics::LogLoadMidiError(std::string_view id) {
    LogEvent("midi_load_fail", {"songid", std::string(id), "hasInternet", HasInternet() ? "true" : "false"});
}
void Ruvo_Analytics::LogRetryLoadingWithS3(std::string_view file) {
    LogEvent("retry_loading_with_s3", {"name", std::string(file)});
}
void Ruvo_Analytics::LogRetryWebRequestWithS3(std::string_view file) {
    LogEvent("retry_web_request_with_s3", {"name", std::string(file)});
}
void Ruvo_Analytics::LogRestart(std::string_view id) {
    LogEvent("taptorestart", {"songid", std::string(id)});
}
void Ruvo_Analytics::LogReplay(std::string_view id) {
    LogEvent("replay", {"songid", std::string(id)});
}
void Ruvo_Analytics::LogTutorialShow() {
    LogEvent("tutorialshow");
}
void Ruvo_Analytics::LogEventEndless(std::string_view key, std::string_view songName, int round, int score,
                                     std::string_view songId) {
    // The number sent is one less than round: round 1 sends 0, round 3 sends 2.
    LogEvent(key, {Ruvo_EventParam::name, std::string(songName), Ruvo_EventParam::song_id,
                   std::string(songId), Ruvo_EventParam::number, std::to_string(round - 1),
                   Ruvo_EventParam::score, std::to_string(score)});
}
// The first name is the stored counter's key; changing it would start the count again from 1.
void Ruvo_Analytics::LogFullAdsClick() {
    LogCountSEGMENT("SEGMENT_FULL_ADS_CLICK", Ruvo_UserSegment::fullads_click);
}
void Ruvo_Analytics::LogFullAdsShow() {
    LogCountSEGMENT("SEGMENT_FULL_ADS_SHOW", Ruvo_UserSegment::fullads_show);
}
void Ruvo_Analytics::LogFullAdsFinish() {
    LogCountSEGMENT("SEGMENT_FULL_ADS_FINISH", Ruvo_UserSegment::fullads_finish);
}
// The counter keys say REWARD while the properties say videoads; both names belong to the same
// count.
void Ruvo_Analytics::LogRewardAdsClick() {
    LogCountSEGMENT("SEGMENT_REWARD_ADS_CLICK", Ruvo_UserSegment::videoads_click);
}
void Ruvo_Analytics::LogRewardAdsShow() {
    LogCountSEGMENT("SEGMENT_REWARD_ADS_SHOW", Ruvo_UserSegment::videoads_show);
}
void Ruvo_Analytics::LogRewardAdsFinish() {
    LogCountSEGMENT("SEGMENT_REWARD_ADS_FINISH", Ruvo_UserSegment::videoads_finish);
}
