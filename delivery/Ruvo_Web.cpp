#include "delivery/Ruvo_Web.h"

#include <filesystem>

#include "analytics/Ruvo_Analytics.h"
#include "assets/AssetRegistry.h"
#include "assets/ListStringAsset.h"
#include "assets/StringAsset.h"
#include "delivery/ContentAddress.h"
#include "delivery/RealTimeDeadline.h"
#include "delivery/Ruvo_Encrypt.h"
#include "delivery/Ruvo_Path.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Runtime.h"
#include "engine/Settings.h"
#include "engine/Utf8.h"
#include "engine/net/Http.h"
#include "startup/SingleInstance.h"

namespace {
namespace fs = std::filesystem;

// The class-wide state; a runtime reset starts it afresh.
struct Ruvo_WebState {
    Ruvo_Web* instance = nullptr;
    // A request made before the instance exists waits here; the queue outlives scene loads.
    std::deque<std::shared_ptr<Ruvo_Web::LoaderInfo>> queue;
};
Ruvo_WebState state;
engine::ResetHook reset([] { state = {}; });

std::deque<std::shared_ptr<Ruvo_Web::LoaderInfo>>& Queue() {
    return state.queue;
}

fs::path StoreFolder() {
    return engine::Paths::DataDir() / Ruvo_Web::CONFIG_PATH;
}

fs::path StorePath(std::string_view name) {
    return Ruvo_Web::StoredPath(name);
}

fs::path OlderFormPath(std::string_view name) {
    return StoreFolder() / std::string(name);
}

bool Exists(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// Reads an older-form file, turns it into the present form and returns its text.
std::optional<std::string> ConvertOlderForm(std::string_view name) {
    std::optional<std::string> stored = engine::Files::ReadAll(OlderFormPath(name));
    std::optional<std::string> passPhrase = engine::Settings::Get("config.passphrase");
    std::optional<std::string> plain;
    if (stored && passPhrase) plain = Ruvo_Encrypt::DecryptOld(*stored, *passPhrase);
    if (!plain || !engine::Utf8::IsValid(*plain)) {
        engine::Log::Warning("Cannot convert the older config file: " + std::string(name));
        return std::nullopt;
    }
    std::string scrambled = *plain;
    Ruvo_Encrypt::Crypt(scrambled, name);
    // The older file stays; a failed write only means the conversion runs again next time.
    engine::Files::WriteAtomic(StorePath(name), scrambled);
    return plain;
}

// A stored copy in the present form, unscrambled; a copy that is not text was damaged on disk.
bool ReadStored(const fs::path& path, std::string_view name, std::string_view label, std::string& text) {
    std::optional<std::string> stored = engine::Files::ReadAll(path);
    if (stored) Ruvo_Encrypt::Crypt(*stored, name);
    if (!stored || !engine::Utf8::IsValid(*stored) /* damaged on disk */) {
        engine::Log::Warning("Damaged config file: " + std::string(label));
        return false;
    }
    text = std::move(*stored);
    return true;
}

} // namespace

fs::path Ruvo_Web::StoredPath(std::string_view fileName, bool previous) {
    std::string name = std::string(fileName) + VERSION_DELIMITER + std::to_string(DATA_VERSION);
    if (previous) name += PREVIOUS_SUFFIX;
    return StoreFolder() / name;
}

bool Ruvo_Web::KeepPrevious(std::string_view fileName) {
    if (!Ruvo_Path::IsSafeFileName(fileName) || !Exists(StoredPath(fileName))) return false;
    // A second name for the stored copy, then moved over the previous generation in one step: the
    // next save replaces the stored copy by a new file and leaves this one alone.
    fs::path previous = StoredPath(fileName, true);
    fs::path link = previous;
    link += ".tmp";
    std::error_code error;
    fs::remove(link, error);
    fs::create_hard_link(StoredPath(fileName), link, error);
    if (error) fs::copy_file(StoredPath(fileName), link, fs::copy_options::overwrite_existing, error);
    if (!error) fs::rename(link, previous, error);
    if (error) {
        engine::Log::Warning("The previous copy of " + std::string(fileName) +
                             " cannot be kept: " + error.message());
        fs::remove(link, error);
        return false;
    }
    return true;
}

bool Ruvo_Web::readPreviousFromCache(std::string_view fileName, std::string& text) {
    text.clear();
    if (fileName.empty() || !Ruvo_Path::IsSafeFileName(fileName)) return false;
    fs::path path = StoredPath(fileName, true);
    return Exists(path) && ReadStored(path, fileName, std::string(fileName) + " (previous copy)", text);
}

Ruvo_Web* Ruvo_Web::Instance() {
    return state.instance;
}

std::deque<std::shared_ptr<Ruvo_Web::LoaderInfo>>& Ruvo_Web::LoadQueue() {
    return Queue();
}

void Ruvo_Web::Awake() {
    if (!ClaimSingleInstance(this, state.instance)) return;
    // The scene may hand its own; otherwise the catalogue's.
    if (urlSuffixSources == nullptr)
        urlSuffixSources = AssetRegistry::Get<ListStringAsset>("web.url.suffix.sources");
    if (urlSuffixTarget == nullptr)
        urlSuffixTarget = AssetRegistry::Get<StringAsset>("web.url.suffix.target");
    ContinueQueue();
}

void Ruvo_Web::OnDestroy() {
    ReleaseSingleInstance(this, state.instance);
}

void Ruvo_Web::Request(std::shared_ptr<LoaderInfo> info) {
    if (!info) return;
    if (state.instance == nullptr || !Queue().empty()) {
        Queue().push_back(std::move(info));
        return;
    }
    state.instance->StartTask(state.instance->RequestTask(std::move(info)));
}

void Ruvo_Web::ContinueQueue() {
    if (state.instance == nullptr || Queue().empty()) return;
    std::shared_ptr<LoaderInfo> next = std::move(Queue().front());
    Queue().pop_front();
    state.instance->StartTask(state.instance->RequestTask(std::move(next)));
}

engine::Task Ruvo_Web::RequestTask(std::shared_ptr<LoaderInfo> info) {
    co_await Fetch(info, true);
    ContinueQueue();
}

// Ends a transfer its task no longer waits for (a time-out, a stopped task).
struct AbortUnlessDone {
    std::shared_ptr<engine::HttpRequest> request;
    ~AbortUnlessDone() {
        if (!request->done()) request->Abort();
    }
};

// One attempt at the address. A time-out or an HTTP error is tried once more against the
// fallback address; the retry is final, so a fallback that itself matches a prefix cannot loop.
// The time-out is real time: the server is not on the game's clock.
engine::Task Ruvo_Web::Fetch(std::shared_ptr<LoaderInfo> info, bool mayRetry) {
    if (info->url.empty()) {
        Answer(*info);
        co_return;
    }
    info->url = ContentAddress::Resolve(info->url);
    AbortUnlessDone transfer{engine::Http::Get(
        info->url, engine::TransferLimits::FromSettings("delivery.maxTextBytes", 4LL << 20))};
    const std::shared_ptr<engine::HttpRequest>& request = transfer.request;
    RealTimeDeadline deadline(info->timeOut);
    bool timedOut = false;
    while (!request->done()) {
        if (deadline.Passed()) {
            timedOut = true;
            request->Abort();
            break;
        }
        co_await engine::WaitEndOfFrame();
    }

    if (mayRetry && (timedOut || request->isHttpError())) {
        if (std::optional<std::string> prefix = CheckNeedReplaceSuffix(urlSuffixSources, info->url)) {
            Ruvo_Analytics::LogRetryWebRequestWithS3(info->url);
            info->url = ReplaceAll(info->url, *prefix,
                                   ContentAddress::Resolve(urlSuffixTarget ? urlSuffixTarget->Value() : ""));
            co_await Fetch(info, false);
            co_return;
        }
    }
    // An answer that may have been cut short is not taken, so it never replaces the stored copy.
    if (timedOut || !request->error().empty() || !request->bodyEndKnown()) {
        if (!timedOut && request->error().empty())
            engine::Log::Warning("Answer without a length, it may be cut short: " + info->url);
        Answer(*info);
        co_return;
    }
    std::string text(request->text());
    if (info->saveCache && !info->cachePath.empty()) SaveConfig(text, info->cachePath);
    if (info->onComplete) info->onComplete(text);
}

// The network gave nothing usable: the stored copy answers, else the caller hears the error.
void Ruvo_Web::Answer(const LoaderInfo& info) {
    std::string text;
    if (!info.cachePath.empty() && readFromCache(info, text)) {
        if (info.onComplete) info.onComplete(text);
    } else if (info.onError) {
        info.onError();
    }
}

bool Ruvo_Web::SaveConfig(std::string_view json, std::string_view fileName) {
    if (!Ruvo_Path::IsSafeFileName(fileName)) return false;
    std::string bytes(json);
    Ruvo_Encrypt::Crypt(bytes, fileName);
    return engine::Files::WriteAtomic(StorePath(fileName), bytes);
}

bool Ruvo_Web::CheckHaveConfig(std::string_view fileName) {
    return !fileName.empty() && Ruvo_Path::IsSafeFileName(fileName) && Exists(OlderFormPath(fileName));
}

bool Ruvo_Web::readFromCache(std::string_view fileName, std::string& text) {
    text.clear();
    if (fileName.empty() || !Ruvo_Path::IsSafeFileName(fileName)) return false;
    fs::path path = StorePath(fileName);
    if (!Exists(path)) {
        if (!Exists(OlderFormPath(fileName))) return false;
        std::optional<std::string> converted = ConvertOlderForm(fileName);
        if (!converted) return false;
        text = std::move(*converted);
        return true;
    }
    return ReadStored(path, fileName, fileName, text);
}

std::optional<std::string> Ruvo_Web::CheckNeedReplaceSuffix(const std::vector<std::string>* prefixes,
                                                            std::string_view url) {
    if (prefixes == nullptr || url.empty()) return std::nullopt;
    // An empty entry (a list read from a blank text) would match every address; it names no
    // fallback.
    for (const std::string& entry : *prefixes) {
        std::string prefix = ContentAddress::Resolve(entry);
        if (!prefix.empty() && url.starts_with(prefix)) return prefix;
    }
    return std::nullopt;
}

std::optional<std::string> Ruvo_Web::CheckNeedReplaceSuffix(ListStringAsset* prefixes, std::string_view url) {
    if (prefixes == nullptr) return std::nullopt;
    return CheckNeedReplaceSuffix(&prefixes->Value(), url);
}

std::string Ruvo_Web::ReplaceAll(std::string url, std::string_view prefix, std::string_view target) {
    if (prefix.empty()) return url;
    for (size_t at = url.find(prefix); at != std::string::npos; at = url.find(prefix, at + target.size()))
        url.replace(at, prefix.size(), target);
    return url;
}
