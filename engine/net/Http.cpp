#include "engine/net/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Settings.h"

namespace engine {
namespace {

// The most a frame gives the client. A transfer that has used it up is paused until the next
// frame, so a fast download spreads over frames instead of stalling one.
constexpr auto frameBudget = std::chrono::microseconds(1250);

// Largest body we reserve room for up front from an announced length; larger bodies still
// arrive, they just grow as they come.
constexpr long long maxReserve = 256LL * 1024 * 1024;

struct Client {
    CURLM* multi = nullptr;
    bool inUpdate = false;
    std::chrono::steady_clock::time_point updateStart;
    std::unordered_map<CURL*, std::shared_ptr<HttpRequest>> running;

    Client() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
    }
    ~Client() {
        for (auto& [handle, request] : running) {
            curl_multi_remove_handle(multi, handle);
            curl_easy_cleanup(handle);
        }
        curl_multi_cleanup(multi);
    }
};

Client& TheClient() {
    static Client client;
    return client;
}

// Numeric transfer settings: out of range, nan or not a number is refused with a warning.
double NumberSetting(std::string_view key, double fallback, double least, double most) {
    return Settings::GetNumber(key, fallback, least, most);
}

long ConnectTimeoutMs() {
    // Past a day a connect time-out means "never"; curl takes milliseconds as a long.
    return std::max(1L, std::lround(NumberSetting("http.connectTimeoutSeconds", 5, 0, 86400) * 1000));
}

std::string LimitText(long long bytes) {
    return "body larger than the limit of " + std::to_string(bytes) + " bytes";
}

// Whether the answer's framing says where its body ends. HTTP/2 and later frame every stream;
// HTTP/1 needs a Content-Length (checked against the body elsewhere) or chunked encoding.
bool EndKnown(CURL* easy) {
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (status == 204 || status == 304) return true; // never have a body
    long version = 0;
    curl_easy_getinfo(easy, CURLINFO_HTTP_VERSION, &version);
    if (version >= CURL_HTTP_VERSION_2_0) return true;
    curl_off_t length = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length >= 0) return true;
    curl_header* header = nullptr;
    if (curl_easy_header(easy, "Transfer-Encoding", 0, CURLH_HEADER, -1, &header) != CURLHE_OK) return false;
    std::string value = header->value;
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return value.find("chunked") != std::string::npos;
}

// The game forms file addresses as "file://" followed by a plain path, which may hold spaces or
// other characters that are not valid in an address; they are escaped here so any path opens.
std::string FileAddress(const std::string& url) {
    constexpr std::string_view scheme = "file://";
    if (!url.starts_with(scheme)) return url;
    std::string escaped(scheme);
    for (unsigned char c : url.substr(scheme.size())) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            escaped.push_back(static_cast<char>(c));
        } else {
            constexpr char hex[] = "0123456789ABCDEF";
            escaped += {'%', hex[c >> 4], hex[c & 15]};
        }
    }
    return escaped;
}

static ResetHook reset([] { Http::AbortAll(); });

} // namespace

TransferLimits TransferLimits::FromSettings(std::string_view maxBodyKey, long long defaultMaxBody) {
    TransferLimits limits;
    limits.lowSpeedBytesPerSecond = std::lround(NumberSetting("http.lowSpeedBytesPerSecond", 1024, 0, 1e9));
    limits.lowSpeedSeconds = std::lround(NumberSetting("http.lowSpeedSeconds", 10, 0, 86400));
    if (!maxBodyKey.empty())
        limits.maxBodyBytes = std::llround(NumberSetting(maxBodyKey, static_cast<double>(defaultMaxBody), 0,
                                                         static_cast<double>(1LL << 40)));
    return limits;
}

HttpRequest::HttpRequest(std::string url, TransferLimits limits)
    : requestUrl(std::move(url)), limits(limits) {}

float HttpRequest::progress() const {
    if (finished) return 1.0f;
    if (expectedBytes <= 0) return 0.0f;
    return std::min(
        1.0f, static_cast<float>(static_cast<double>(body.size()) / static_cast<double>(expectedBytes)));
}

void HttpRequest::Abort() {
    if (finished || handle == nullptr) return;
    Client& client = TheClient();
    auto* easy = static_cast<CURL*>(handle);
    auto found = client.running.find(easy);
    std::shared_ptr<HttpRequest> keep; // holds this request alive while it is unlinked
    if (found != client.running.end()) {
        keep = found->second;
        client.running.erase(found);
    }
    curl_multi_remove_handle(client.multi, easy);
    curl_easy_cleanup(easy);
    handle = nullptr;
    finished = true;
    networkError = true;
    errorText = "aborted";
}

std::shared_ptr<HttpRequest> Http::Get(const std::string& url, const TransferLimits& limits) {
    Client& client = TheClient();
    auto request = std::make_shared<HttpRequest>(url, limits);
    std::string address = FileAddress(url);
    request->isFile = url.starts_with("file://");
    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
        request->finished = true;
        request->networkError = true;
        request->errorText = "cannot start a transfer";
        return request;
    }
    curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // A server may send us elsewhere on the web, never into the player's own files.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, ConnectTimeoutMs());
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 256L * 1024);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Orbalo");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Http::Receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    // Announced bodies past the limit are refused before they start; others are cut in Receive.
    if (limits.maxBodyBytes > 0)
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    if (limits.lowSpeedBytesPerSecond > 0 && limits.lowSpeedSeconds > 0) {
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
    }
    request->curlError.assign(CURL_ERROR_SIZE, '\0');
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->curlError.data());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());
    if (curl_multi_add_handle(client.multi, easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        request->finished = true;
        request->networkError = true;
        request->errorText = "cannot start a transfer";
        return request;
    }
    request->handle = easy;
    client.running.emplace(easy, request);
    return request;
}

void Http::Update() {
    Client& client = TheClient();
    if (client.running.empty()) return;
    client.inUpdate = true;
    client.updateStart = std::chrono::steady_clock::now();
    for (auto& [easy, request] : client.running) {
        if (!request->paused) continue;
        request->paused = false;
        curl_easy_pause(easy, CURLPAUSE_CONT); // may deliver what was held back at once
    }
    int stillRunning = 0;
    curl_multi_perform(client.multi, &stillRunning);
    client.inUpdate = false;

    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(client.multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        CURLcode code = message->data.result;
        auto found = client.running.find(easy);
        if (found == client.running.end()) continue;
        std::shared_ptr<HttpRequest> request = found->second;
        client.running.erase(found);
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &request->status);
        curl_off_t announced = -1;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        request->endKnown = request->isFile || EndKnown(easy);
        std::string detail = request->curlError.c_str();
        curl_multi_remove_handle(client.multi, easy);
        curl_easy_cleanup(easy);
        request->handle = nullptr;
        request->finished = true;
        if (request->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            request->networkError = true;
            request->errorText = LimitText(request->limits.maxBodyBytes);
        } else if (code != CURLE_OK) {
            request->networkError = true;
            request->errorText = detail.empty() ? curl_easy_strerror(code) : detail;
        } else if (announced >= 0 && static_cast<curl_off_t>(request->body.size()) != announced) {
            request->networkError = true;
            request->errorText = "body of " + std::to_string(request->body.size()) + " bytes where " +
                                 std::to_string(announced) + " were announced";
        } else if (request->status >= 400) {
            request->errorText = "HTTP error " + std::to_string(request->status);
        }
    }
}

size_t Http::Receive(char* data, size_t size, size_t count, void* user) {
    auto* request = static_cast<HttpRequest*>(user);
    Client& client = TheClient();
    if (request->expectedBytes < 0) {
        // First bytes of the body: learn its announced length for progress and make room once.
        curl_off_t length = -1;
        curl_easy_getinfo(static_cast<CURL*>(request->handle), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        request->expectedBytes = std::max<curl_off_t>(length, 0);
        if (length > 0) request->body.reserve(static_cast<size_t>(std::min<long long>(length, maxReserve)));
    }
    if (request->limits.maxBodyBytes > 0 &&
        static_cast<long long>(request->body.size() + size * count) > request->limits.maxBodyBytes) {
        request->tooLarge = true;
        return 0; // anything but the size given ends the transfer
    }
    // File reads are local and short; only network transfers wait for the next frame.
    if (client.inUpdate && !request->isFile &&
        std::chrono::steady_clock::now() - client.updateStart > frameBudget) {
        request->paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    request->body.insert(request->body.end(), data, data + size * count);
    return size * count;
}

std::size_t Http::ActiveCount() {
    return TheClient().running.size();
}

void Http::AbortAll() {
    Client& client = TheClient();
    while (!client.running.empty())
        client.running.begin()->second->Abort();
}

} // namespace engine
