#pragma once
// Delivers the analytics journal to a collector: batches of records posted as a gzip-compressed
// JSON array (HTTP POST, Content-Encoding: gzip) from a thread of its own, the way an analytics
// SDK sends in the background. A batch counts as delivered only when the collector answers 2xx;
// until then it stays in the journal and is tried again after a growing pause, so a collector
// that is down, or a player who is offline, loses nothing. Records carry their sequence number
// and the install id, so a collector can recognise a batch it has seen.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "analytics/AnalyticsJournal.h"

class AnalyticsCollector {
public:
    struct Options {
        std::string url;
        size_t batchSize = 100;
        // Pause after a failed post, doubled after each further failure up to the longest.
        std::chrono::milliseconds firstRetry{1000};
        std::chrono::milliseconds longestRetry{60000};
        // How long new records may wait before they are sent.
        std::chrono::milliseconds flushEvery{2000};
        std::chrono::seconds requestTimeout{10};
    };

    AnalyticsCollector(AnalyticsJournal& journal, Options options);
    // Stops the thread (Stop with no time to spare, unless Stop was called before); records not
    // yet delivered stay in the journal for the next run.
    ~AnalyticsCollector();
    // Ends sending: a post in flight may finish until `deadline` and is then cut off, so a
    // collector that answers slowly never holds up the game's exit past the time it allows.
    // Returns when the thread has ended.
    void Stop(std::chrono::steady_clock::time_point deadline);
    AnalyticsCollector(const AnalyticsCollector&) = delete;
    AnalyticsCollector& operator=(const AnalyticsCollector&) = delete;

    // New records are waiting: send them without waiting for the flush pause.
    void Notify();
    // Waits until the collector has accepted every record up to seq; false after the timeout.
    bool WaitUntilDelivered(uint64_t seq, std::chrono::milliseconds timeout);

    static std::string Gzip(const std::string& text);

private:
    void Run();
    // True when the collector accepted the body; otherwise `error` says why.
    bool Post(const std::string& body, std::string& error);
    bool CutOff();

    AnalyticsJournal& journal;
    Options options;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable delivered;
    bool stopping = false;
    std::chrono::steady_clock::time_point cutOffAt = std::chrono::steady_clock::time_point::max();
    bool pending = true;
    std::thread thread;
};
