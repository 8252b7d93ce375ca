#pragma once
// One GET transfer of the engine's HTTP client: its progress, result and body. Created by
// Http::Get and advanced by Http::Update once per frame; reading it never blocks.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What one transfer may take before it is ended as an error.
struct TransferLimits {
    // Largest body accepted, in bytes; 0 for no limit. A longer body ends the transfer.
    long long maxBodyBytes = 0;
    // A transfer that moves fewer than this many bytes a second for lowSpeedSeconds in a row
    // ends (a server that trickles, or answers nothing at all); 0 turns the check off.
    long lowSpeedBytesPerSecond = 0;
    long lowSpeedSeconds = 0;

    // The low-speed check from the settings "http.lowSpeedBytesPerSecond" (default 1024) and
    // "http.lowSpeedSeconds" (default 10), and the body limit from the setting `maxBodyKey`
    // (default `defaultMaxBody`; none when the key is empty).
    static TransferLimits FromSettings(std::string_view maxBodyKey = {}, long long defaultMaxBody = 0);
};

class HttpRequest {
public:
    explicit HttpRequest(std::string url, TransferLimits limits = {});
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    const std::string& url() const { return requestUrl; }
    bool done() const { return finished; }
    // 0 to 1: the share of the announced body that has arrived (0 until a length is known,
    // 1 once done).
    float progress() const;
    std::size_t downloadedBytes() const { return body.size(); }
    // Empty while running and on success. Set for a network failure (no connection, time-out,
    // a transfer cut short) and for an answer with an HTTP status of 400 or more.
    const std::string& error() const { return errorText; }
    bool isNetworkError() const { return finished && networkError; }
    bool isHttpError() const { return finished && !networkError && status >= 400; }
    // HTTP status of the answer (0 before headers arrive and for file:// addresses).
    long responseCode() const { return status; }
    // Whether the server marked where the body ends (a Content-Length, the last chunk, a file's
    // size), so a finished body is known to be whole. An HTTP/1 answer without either ends when
    // the connection closes, and a body cut short then looks just like a whole one.
    bool bodyEndKnown() const { return finished && endKnown; }
    // The body received so far; complete once done() is true.
    const std::vector<std::uint8_t>& bytes() const { return body; }
    std::string_view text() const { return {reinterpret_cast<const char*>(body.data()), body.size()}; }
    // Hands the finished body over without a copy; the request keeps an empty body.
    std::vector<std::uint8_t> TakeBytes() { return std::move(body); }
    // Drops the transfer; it ends as a network error "aborted".
    void Abort();

private:
    friend class Http;
    std::string requestUrl;
    std::vector<std::uint8_t> body;
    std::string errorText;
    long status = 0;
    long long expectedBytes = -1;
    TransferLimits limits;
    std::string curlError; // the transfer's own error buffer
    bool tooLarge = false;
    bool endKnown = false;
    bool finished = false;
    bool networkError = false;
    bool isFile = false;
    bool paused = false;    // held back until the next frame
    void* handle = nullptr; // the curl easy handle while the transfer runs
};

} // namespace engine
