/*
 * Runs a background thread that reads batches from the journal, posts them and marks them sent on
 * success. Run is the loop: it sleeps on wake, takes Unsent, calls Post, then MarkSent, and sets
 * the next pause by the outcome. The mutex guards the stop and pending flags and the cut-off time
 * and is not held while posting, so Notify and Stop get through during a slow request. The journal
 * must outlive the thread.
 */
#include "analytics/AnalyticsCollector.h"

#include <algorithm>
#include <curl/curl.h>
#include <stdexcept>
#include <zlib.h>

#include "engine/Log.h"

AnalyticsCollector::AnalyticsCollector(AnalyticsJournal& j, Options opts)
    : journal(j), options(std::move(opts)) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    thread = std::thread([this] { Run(); });
}

AnalyticsCollector::~AnalyticsCollector() {
    Stop(std::chrono::steady_clock::now());
}

void AnalyticsCollector::Stop(std::chrono::steady_clock::time_point deadline) {
    {
        std::lock_guard lock(mutex);
        // The first deadline stands, so the destructor's call after an earlier Stop cannot shorten
        // the time already granted.
        if (!stopping) cutOffAt = deadline;
        stopping = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
}

bool AnalyticsCollector::CutOff() {
    std::lock_guard lock(mutex);
    return stopping && std::chrono::steady_clock::now() >= cutOffAt;
}

void AnalyticsCollector::Notify() {
    {
        std::lock_guard lock(mutex);
        pending = true;
    }
    wake.notify_all();
}

bool AnalyticsCollector::WaitUntilDelivered(uint64_t seq, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex);
    // The journal's own lock is taken here while this mutex is held, so code holding the journal's
    // lock must not wait for this one.
    return delivered.wait_for(lock, timeout, [&] { return journal.LastSent() >= seq; });
}

std::string AnalyticsCollector::Gzip(const std::string& text) {
    z_stream stream{};
    // 15 window bits plus 16: a gzip header and trailer rather than a bare zlib stream.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip: cannot start the compressor");
    // deflateBound gives the largest size the packed text can need, so one deflate call with
    // Z_FINISH completes it; out is then cut to the bytes written.
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("gzip: the text did not fit");
    return out;
}

namespace {
// libcurl takes a returned count other than the size it passed as a write error; without a
// callback it would print the answer to standard output.
size_t Discard(char*, size_t size, size_t count, void*) {
    return size * count;
}
} // namespace

bool AnalyticsCollector::Post(const std::string& body, std::string& error) {
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        error = "no HTTP client";
        return false;
    }
    std::string packed = Gzip(body);
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: application/json");
    headers = curl_slist_append(headers, "Content-Encoding: gzip");
    char message[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, options.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // libcurl keeps this pointer without copying, so packed has to live until the transfer ends.
    // The size is given apart because gzip data may contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, packed.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(packed.size()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(options.requestTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 5L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
    // Driven step by step rather than in one blocking call, so that Stop can cut it off.
    CURLM* multi = curl_multi_init();
    curl_multi_add_handle(multi, curl);
    CURLcode code = CURLE_OK;
    for (int running = 1; running > 0;) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        if (running > 0 && CutOff()) {
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // Sleeps until the socket is active or 20 ms pass, so CutOff is asked often enough for the
        // deadline to hold closely.
        if (running > 0) curl_multi_poll(multi, nullptr, 0, 20, nullptr);
    }
    int left = 0;
    if (code == CURLE_OK)
        for (CURLMsg* message = nullptr; (message = curl_multi_info_read(multi, &left)) != nullptr;)
            if (message->msg == CURLMSG_DONE) code = message->data.result;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (code == CURLE_ABORTED_BY_CALLBACK) {
        error = "stopped while the collector had not answered";
        return false;
    }
    if (code != CURLE_OK) {
        error = message[0] != '\0' ? message : curl_easy_strerror(code);
        return false;
    }
    // Redirects are not followed, so a 302 counts as a failure just as a 500 does.
    if (status < 200 || status >= 300) {
        error = "status " + std::to_string(status);
        return false;
    }
    return true;
}

void AnalyticsCollector::Run() {
    auto retry = options.firstRetry;
    bool failing = false;
    std::chrono::milliseconds pause{0};
    for (;;) {
        {
            std::unique_lock lock(mutex);
            // While failing, a Notify does not end the pause, so new events cannot hurry the
            // retries; stopping ends it at once.
            wake.wait_for(lock, pause, [&] { return stopping || (pending && !failing); });
            if (stopping) return;
            // Cleared before the journal is read: a Notify that comes during the read sets it
            // again and brings another pass.
            pending = false;
        }
        std::vector<AnalyticsJournal::Record> batch = journal.Unsent(options.batchSize);
        if (batch.empty()) {
            failing = false;
            pause = options.flushEvery;
            continue;
        }
        std::string body = "[";
        for (const auto& record : batch) {
            if (body.size() > 1) body += ',';
            body += record.line;
        }
        body += ']';
        std::string error;
        if (Post(body, error)) {
            journal.MarkSent(batch.back().seq);
            delivered.notify_all();
            if (failing) engine::Log::Info("Analytics collector reached again");
            failing = false;
            retry = options.firstRetry;
            // More may be waiting behind a full batch.
            pause = batch.size() >= options.batchSize ? std::chrono::milliseconds{0} : options.flushEvery;
            continue;
        }
        // The address is not logged: it may carry an access token.
        if (!failing)
            engine::Log::Warning("Analytics collector not reached (" + error +
                                 "); events kept in the journal");
        failing = true;
        // With the default options the pauses run 1, 2, 4, 8, 16, 32 and then 60 seconds, since 64
        // is capped; a success goes back to 1.
        pause = retry;
        retry = std::min(retry * 2, options.longestRetry);
    }
}
