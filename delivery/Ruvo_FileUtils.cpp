#include "delivery/Ruvo_FileUtils.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "assets/AssetRegistry.h"
#include "assets/ListStringAsset.h"
#include "assets/StringAsset.h"
#include "delivery/Ruvo_Path.h"
#include "delivery/Ruvo_Web.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/net/WebLoader.h"
#include "startup/SingleInstance.h"

namespace {
namespace fs = std::filesystem;

Ruvo_FileUtils* instance = nullptr;
static engine::ResetHook reset([] { instance = nullptr; });

constexpr std::uint8_t recordMagic[4] = {'O', 'R', 'B', 'R'};
constexpr std::uint8_t recordFormVersion = 1;

std::string ForwardSlashes(std::string_view path) {
    std::string result(path);
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

std::string_view AsText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::optional<::CacheVersion> ParseTable(std::string_view text, std::string_view where) {
    try {
        return nlohmann::json::parse(text).get<::CacheVersion>();
    } catch (const std::exception& error) {
        engine::Log::Warning("Damaged version table " + std::string(where) + ": " + error.what());
        return std::nullopt;
    }
}

} // namespace

Ruvo_FileUtils* Ruvo_FileUtils::Instance() {
    return instance;
}

void Ruvo_FileUtils::Awake() {
    if (!ClaimSingleInstance(this, instance)) return;
    // The scene may hand its own; otherwise the catalogue's.
    if (urlSuffixSources == nullptr)
        urlSuffixSources = AssetRegistry::Get<ListStringAsset>("web.url.suffix.sources");
    if (urlSuffixTarget == nullptr)
        urlSuffixTarget = AssetRegistry::Get<StringAsset>("web.url.suffix.target");
    if (embedCollection == nullptr)
        embedCollection = AssetRegistry::Get<EmbedCollection>("files.embed.collection");
    LoadTable();
}

void Ruvo_FileUtils::OnDestroy() {
    ReleaseSingleInstance(this, instance);
}

// The table on disk, else the built-in one, else an empty one. A damaged table counts as
// absent; it is replaced as a whole after the next good download.
void Ruvo_FileUtils::LoadTable() {
    cache.reset();
    std::string path = getLocalPath(FILE_NAME);
    if (std::optional<std::string> text = engine::Files::ReadAll(path)) cache = ParseTable(*text, path);
    if (!cache) {
        std::optional<std::string> builtIn = engine::Resources::Text(FILE_NAME);
        if (builtIn && !builtIn->empty()) cache = ParseTable(*builtIn, FILE_NAME);
    }
    if (!cache) cache.emplace();
}

std::string Ruvo_FileUtils::getLocalPath(std::string_view fileName) {
    return Ruvo_Path::GetPersistent(CONFIG_PATH, fileName, false);
}

void Ruvo_FileUtils::CheckDownLoadFile(const std::string& fileName, const std::string& url, int32_t version,
                                       std::function<void(const Bytes&)> onComplete,
                                       std::function<void()> onError, std::function<void(float)> OnUpdate,
                                       bool copyToLocal, float timeout) {
    auto fail = [&onError] {
        if (onError) onError();
    };
    if (!cache || !Ruvo_Path::IsSafeFileName(fileName)) return fail();

    std::string localPath = getLocalPath(fileName);
    bool recorded =
        std::any_of(cache->listItem.begin(), cache->listItem.end(), [&](const CacheVersionItem& item) {
            return item.name == fileName && item.version >= version;
        });
    std::error_code existsError;
    bool needDownload = !(recorded && fs::is_regular_file(localPath, existsError));

    if (embedCollection != nullptr) {
        if (const EmbedItem* item = embedCollection->TryGetData(fileName, version)) {
            if (std::optional<Bytes> builtIn = EmbedCollection::ReadTarget(*item)) {
                if (copyToLocal && needDownload) SaveLocal(*builtIn, localPath);
                if (onComplete) onComplete(*builtIn);
                return;
            }
        }
    }

    if (needDownload) {
        auto download = std::make_shared<Download>();
        auto relay = [this, fileName, download, onComplete = std::move(onComplete),
                      onError = std::move(onError)](const Bytes* bytes) {
            if (download->stopped) return;
            // A later request for the same file may have taken the record; leave that one.
            auto found = downloads.find(fileName);
            if (found != downloads.end() && found->second == download) downloads.erase(found);
            if (bytes != nullptr) {
                if (onComplete) onComplete(*bytes);
            } else if (onError) {
                onError();
            }
        };
        // The record goes in first: a download that ends at once (no address) must find it.
        downloads[fileName] = download;
        download->handle = StartTask(
            DownloadFile(fileName, url, version, localPath, std::move(relay), std::move(OnUpdate), timeout));
        return;
    }

    std::optional<Bytes> stored = LoadLocal(localPath);
    if (!stored) return fail();
    if (onComplete) onComplete(*stored);
}

engine::Task Ruvo_FileUtils::DownloadFile(std::string fileName, std::string url, int32_t saveVersion,
                                          std::string localPath, std::function<void(const Bytes*)> oncomplete,
                                          std::function<void(float)> OnUpdate, float timeOut) {
    return DownloadTask(std::move(fileName), std::move(url), saveVersion, std::move(localPath),
                        std::move(oncomplete), std::move(OnUpdate), timeOut, true);
}

// One attempt at the address. A failure is tried once more against the fallback address; the
// retry is final, so a fallback that itself matches a prefix cannot loop.
engine::Task Ruvo_FileUtils::DownloadTask(std::string fileName, std::string url, int32_t saveVersion,
                                          std::string localPath, std::function<void(const Bytes*)> oncomplete,
                                          std::function<void(float)> OnUpdate, float timeOut, bool mayRetry) {
    auto deliver = [&oncomplete](const Bytes* bytes) {
        if (oncomplete) oncomplete(bytes);
    };
    if (url.empty()) {
        deliver(nullptr);
        co_return;
    }
    // A loader that fails or times out is abandoned, not cancelled.
    engine::WebLoader loader(url);
    double deadline = engine::Time::realtimeSinceStartupAsDouble() + timeOut;
    bool timedOut = false;
    while (!loader.isDone()) {
        if (OnUpdate) OnUpdate(loader.progress());
        if (engine::Time::realtimeSinceStartupAsDouble() > deadline) {
            timedOut = true;
            break;
        }
        if (!loader.error().empty()) break;
        co_await engine::WaitEndOfFrame();
    }

    if (!timedOut && loader.isDone() && loader.error().empty()) {
        Bytes bytes = loader.TakeBytes();
        // The version is recorded only once the new file is fully in place.
        bool saved = SaveLocal(bytes, localPath);
        deliver(&bytes);
        if (saved) CacheVersion(fileName, saveVersion);
        co_return;
    }

    if (mayRetry && urlSuffixTarget != nullptr) {
        if (std::optional<std::string> prefix = Ruvo_Web::CheckNeedReplaceSuffix(urlSuffixSources, url)) {
            std::string fallback = Ruvo_Web::ReplaceAll(url, *prefix, urlSuffixTarget->Value());
            engine::Log::Info("retry_loading_with_s3 " + fileName);
            co_await DownloadTask(std::move(fileName), std::move(fallback), saveVersion, std::move(localPath),
                                  std::move(oncomplete), std::move(OnUpdate), timeOut, false);
            co_return;
        }
    }
    std::string error = timedOut ? std::string("time out") : loader.error();
    engine::Log::Warning("download error: " + error + "  url: " + url);
    deliver(nullptr);
}

void Ruvo_FileUtils::CacheVersion(std::string_view fileName, int32_t saveVersion) {
    if (!cache) return;
    bool found = false;
    for (CacheVersionItem& item : cache->listItem) {
        if (item.name != fileName) continue;
        item.version = saveVersion;
        found = true;
    }
    if (!found) cache->listItem.push_back({std::string(fileName), saveVersion});
    engine::Files::WriteAtomic(getLocalPath(FILE_NAME), nlohmann::json(*cache).dump());
}

bool Ruvo_FileUtils::SaveLocal(std::span<const std::uint8_t> bytes, std::string_view localPath) {
    return engine::Files::WriteAtomic(ForwardSlashes(localPath), AsText(bytes));
}

std::optional<Ruvo_FileUtils::Bytes> Ruvo_FileUtils::LoadLocal(std::string_view localPath) {
    std::string path = ForwardSlashes(localPath);
    // Read straight into the byte array: music files are megabytes and a copy would double that.
    std::error_code error;
    std::ifstream in;
    if (fs::is_regular_file(path, error)) in.open(path, std::ios::binary);
    Bytes bytes;
    std::uintmax_t size = in.is_open() ? fs::file_size(path, error) : 0;
    bool read = in.is_open() && !error;
    if (read) {
        bytes.resize(static_cast<size_t>(size));
        read = static_cast<bool>(
            in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)));
    }
    if (!read) {
        engine::Log::Warning("localPath not exists: " + path);
        return std::nullopt;
    }
    return bytes;
}

void Ruvo_FileUtils::Try2StopDownload(std::string_view fileName) {
    auto found = downloads.find(fileName);
    if (found == downloads.end()) return;
    found->second->stopped = true;
    StopTask(found->second->handle);
    downloads.erase(found);
}

std::optional<Ruvo_FileUtils::Bytes> Ruvo_FileUtils::WrapRecord(const nlohmann::json& json) {
    Bytes bytes(std::begin(recordMagic), std::end(recordMagic));
    bytes.push_back(recordFormVersion);
    nlohmann::json::to_cbor(json, bytes);
    return bytes;
}

std::optional<nlohmann::json> Ruvo_FileUtils::UnwrapRecord(std::span<const std::uint8_t> bytes) {
    constexpr size_t header = sizeof recordMagic + 1;
    if (bytes.size() < header || !std::equal(std::begin(recordMagic), std::end(recordMagic), bytes.begin()) ||
        bytes[sizeof recordMagic] != recordFormVersion) {
        engine::Log::Warning("Damaged record: not a saved record of this game");
        return std::nullopt;
    }
    nlohmann::json json = nlohmann::json::from_cbor(bytes.subspan(header), true, false);
    if (json.is_discarded()) {
        engine::Log::Warning("Damaged record: unreadable data");
        return std::nullopt;
    }
    return json;
}
