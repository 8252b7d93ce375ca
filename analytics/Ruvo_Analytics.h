#pragma once
// The analytics service: one operation per report of the game (events with text parameters and
// user properties), a queue that holds events while sending is paused during a run, and the
// counters of ad impressions kept in the preferences store. On the desktop the outside services
// are one sink: the journal in the data folder, delivered to a collector when the setting
// "analytics.collectorUrl" names one (off by default).
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "startup/Ruvo_ServiceT.h"

class AnalyticsCollector;
class AnalyticsJournal;
class IntAsset;

class Ruvo_Analytics : public Ruvo_ServiceT<Ruvo_Analytics> {
public:
    // Alternating parameter names and values; a missing value (nullopt) drops its pair.
    using Pairs = std::vector<std::optional<std::string>>;
    struct EventData {
        std::string evtName;
        Pairs param;
    };

    bool apf_debug = false;
    // The attribution service's developer key: a setting ("analytics.attributionKey"), never
    // logged or written to the journal.
    std::string apf_devKey;
    std::string apf_iosAppId;
    IntAsset* sessionAsset = nullptr;

    // Events logged while sending is paused or before the service exists, in order.
    static std::deque<EventData>& DelayEvent();

    bool AllowSendEvent() const { return _AllowSendEvent; }
    // Turning sending back on sends every queued event, in order.
    void AllowSendEvent(bool value);

    static void LogEvent(std::string_view name, Pairs pairs = {});
    static void SegmentProperties(std::string_view property, std::string_view value);
    static void LogCountSEGMENT(std::string_view key, std::string_view property);

    static void LogSessionTime(float seconds);
    static void LogTimePlay(float seconds);
    static void LogScreen(std::string_view screen);
    static void LogSongStart();
    static void LogSongEnd();
    static void LogSongBuy(int count);
    static void LogSessionStar(int count);
    static void LogStar(int count);
    static void LogAb(std::string_view text);
    static void LogUnlockSong(std::string_view id, std::string_view type);
    static void LogLoadingSong(std::string_view name);
    static void LogLoadingMidi(std::string_view name);
    static void SongLoadSuccess(std::string_view name, float seconds);
    static void MidiLoadSuccess(std::string_view name, float seconds);
    static void LogLoadSongError(std::string_view id);
    static void LogLoadMidiError(std::string_view id);
    static void LogRetryLoadingWithS3(std::string_view file);
    static void LogRetryWebRequestWithS3(std::string_view file);
    static void LogRestart(std::string_view id);
    static void LogReplay(std::string_view id);
    static void LogTutorialShow();
    static void LogEventEndless(std::string_view key, std::string_view songName, int round, int score,
                                std::string_view songId);
    static void LogFullAdsClick();
    static void LogFullAdsShow();
    static void LogFullAdsFinish();
    static void LogRewardAdsClick();
    static void LogRewardAdsShow();
    static void LogRewardAdsFinish();

    // Whether the device has a network connection other than loopback.
    static bool HasInternet();
    // The install's own random id ("uid"), made on first use and kept in the preferences.
    static std::string DeviceId();

    // The sink in use once the service has started; null before.
    AnalyticsJournal* journal() const { return journalSink.get(); }
    AnalyticsCollector* collector() const { return collectorSink.get(); }

    void Init() override;
    void OnDestroy() override;

    Ruvo_Analytics();
    ~Ruvo_Analytics() override;

private:
    struct Report {
        bool property = false;
        std::string name;
        std::vector<std::pair<std::string, std::string>> params;
        std::string value;
    };
    void Queue(Report report);
    void Flush();

    bool _AllowSendEvent = true;
    std::vector<Report> outgoing;
    std::unique_ptr<AnalyticsJournal> journalSink;
    std::unique_ptr<AnalyticsCollector> collectorSink;
};
