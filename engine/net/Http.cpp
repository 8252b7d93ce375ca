#include "engine/net/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>
#include <unordered_map>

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
    char errorBuffer[CURL_ERROR_SIZE] = {};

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

long ConnectTimeoutMs() {
    try {
        return std::max(
            1L, static_cast<long>(std::stod(Settings::GetOr("http.connectTimeoutSeconds", "5")) * 1000));
    } catch (const std::exception&) {
        return 5000;
    }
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

HttpRequest::HttpRequest(std::string url) : requestUrl(std::move(url)) {}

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

std::shared_ptr<HttpRequest> Http::Get(const std::string& url) {
    Client& client = TheClient();
    auto request = std::make_shared<HttpRequest>(url);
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
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, client.errorBuffer);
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
    client.errorBuffer[0] = '\0';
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
        std::string detail = client.errorBuffer;
        curl_multi_remove_handle(client.multi, easy);
        curl_easy_cleanup(easy);
        request->handle = nullptr;
        request->finished = true;
        if (code != CURLE_OK) {
            request->networkError = true;
            request->errorText = detail.empty() ? curl_easy_strerror(code) : detail;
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
