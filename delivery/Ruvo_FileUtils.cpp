#include "delivery/Ruvo_FileUtils.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "analytics/Ruvo_Analytics.h"
#include "assets/AssetRegistry.h"
#include "assets/JsonText.h"
#include "assets/ListStringAsset.h"
#include "assets/StringAsset.h"
#include "delivery/ContentAddress.h"
#include "delivery/FileDigest.h"
#include "delivery/RealTimeDeadline.h"
#include "delivery/Ruvo_Path.h"
#include "delivery/Ruvo_Web.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/net/WebLoader.h"
#include "startup/SingleInstance.h"

namespace {
namespace fs = std::filesystem;

// The class-wide state; a runtime reset starts it afresh.
struct Ruvo_FileUtilsState {
    Ruvo_FileUtils* instance = nullptr;
};
Ruvo_FileUtilsState state;
engine::ResetHook reset([] { state = {}; });

constexpr std::uint8_t recordMagic[4] = {'O', 'R', 'B', 'R'};
constexpr std::uint8_t recordFormVersion = 1;
enum class CborShape { Whole, TooDeep, Unreadable };

// Walks a record's CBOR once, item header by item header, without building anything and
// without recursion, and stops at the first list, member table or chunked string nested deeper
// than JsonText::MaxDepth, or at the first header that cannot be read. The library's reader
// recurses into each chunk of a chunked string (a chunk may itself be chunked), so 12 KB of such
// headers would end the game; a chunk must be a plain string of its parent's kind.
CborShape WalkCbor(std::span<const std::uint8_t> bytes) {
    struct Open {
        std::uint64_t itemsLeft = 0; // of a list or table of known length
        bool endsWithBreak = false;
        int chunkKind = -1; // the major type of a chunked string's chunks; -1: a list or table
    };
    std::vector<Open> open;
    size_t at = 0;
    // One item has ended: it counts towards the list or table around it, which may end too.
    auto itemEnded = [&open] {
        while (!open.empty() && !open.back().endsWithBreak && --open.back().itemsLeft == 0)
            open.pop_back();
    };
    do {
        if (at >= bytes.size()) return CborShape::Unreadable;
        const std::uint8_t head = bytes[at++];
        const int major = head >> 5, info = head & 0x1F;
        const bool chunk = !open.empty() && open.back().chunkKind >= 0;
        if (head == 0xFF) { // the end of a list, table or string of unknown length
            if (open.empty() || !open.back().endsWithBreak) return CborShape::Unreadable;
            open.pop_back();
            itemEnded();
            continue;
        }
        if (chunk && (major != open.back().chunkKind || info == 31)) return CborShape::Unreadable;
        std::uint64_t argument = static_cast<std::uint64_t>(info);
        if (info >= 28 && info <= 30) return CborShape::Unreadable;
        if (info >= 24 && info <= 27) {
            const size_t size = size_t{1} << (info - 24);
            if (bytes.size() - at < size) return CborShape::Unreadable;
            argument = 0;
            for (size_t k = 0; k < size; ++k)
                argument = (argument << 8) | bytes[at++];
        }
        const std::uint64_t left = bytes.size() - at;
        switch (major) {
        case 2: // byte string
        case 3: // text string
            if (info == 31) {
                open.push_back({0, true, major});
                break;
            }
            if (argument > left) return CborShape::Unreadable;
            at += static_cast<size_t>(argument);
            itemEnded();
            break;
        case 4: // list
        case 5: // table: two items per member
            if (open.size() >= static_cast<size_t>(JsonText::MaxDepth)) return CborShape::TooDeep;
            if (info == 31) {
                open.push_back({0, true, -1});
            } else if (argument > left) { // every item takes a byte at least
                return CborShape::Unreadable;
            } else if (argument == 0) {
                itemEnded();
            } else {
                open.push_back({major == 5 ? argument * 2 : argument, false, -1});
            }
            break;
        case 6: // a tag belongs to the item after it
            if (info == 31) return CborShape::Unreadable;
            break;
        default: // numbers and simple values
            if (info == 31) return CborShape::Unreadable;
            itemEnded();
            break;
        }
    } while (!open.empty());
    return CborShape::Whole;
}

std::string ForwardSlashes(std::string_view path) {
    std::string result(path);
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

std::string_view AsText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Whether stored bytes are what the table recorded when they were written. Items of older
// tables record neither size nor digest.
bool MatchesRecord(const CacheVersionItem& item, std::span<const std::uint8_t> bytes) {
    if (item.size >= 0 && static_cast<std::uint64_t>(item.size) != bytes.size()) return false;
    return item.sha256.empty() || item.sha256 == FileDigest::Sha256Hex(bytes);
}

// Ends a transfer its task no longer waits for (a time-out, a stopped download).
struct DisposeUnlessDone {
    engine::WebLoader& loader;
    ~DisposeUnlessDone() {
        if (!loader.isDone()) loader.Dispose();
    }
};

std::optional<::CacheVersion> ParseTable(std::string_view text, std::string_view where) {
    try {
        return JsonText::Parse(text).get<::CacheVersion>();
    } catch (const std::exception& error) {
        engine::Log::Warning("Damaged version table " + std::string(where) + ": " + error.what());
        return std::nullopt;
    }
}

} // namespace

Ruvo_FileUtils* Ruvo_FileUtils::Instance() {
    return state.instance;
}

void Ruvo_FileUtils::Awake() {
    if (!ClaimSingleInstance(this, state.instance)) return;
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
    ReleaseSingleInstance(this, state.instance);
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
    auto recorded =
        std::find_if(cache->listItem.begin(), cache->listItem.end(), [&](const CacheVersionItem& item) {
            return item.name == fileName && item.version >= version;
        });
    std::error_code existsError;
    bool needDownload = !(recorded != cache->listItem.end() && fs::is_regular_file(localPath, existsError));
    // A stored file is served only when it is still what was recorded; a damaged or changed
    // one counts as absent.
    std::optional<Bytes> stored;
    if (!needDownload) {
        stored = LoadLocal(localPath);
        if (stored && !MatchesRecord(*recorded, *stored)) {
            engine::Log::Warning("Damaged cached file, not served: " + fileName);
            stored.reset();
        }
        needDownload = !stored;
    }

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
    url = ContentAddress::Resolve(url);
    // The time-out is real time (the server is not on the game's clock); a transfer that runs
    // past it, or whose task is stopped, is ended rather than left running.
    engine::WebLoader loader(url, FileLimits());
    DisposeUnlessDone endTransfer{loader};
    RealTimeDeadline deadline(timeOut);
    bool timedOut = false;
    while (!loader.isDone()) {
        if (OnUpdate) OnUpdate(loader.progress());
        if (deadline.Passed()) {
            timedOut = true;
            loader.Dispose();
            break;
        }
        if (!loader.error().empty()) break;
        co_await engine::WaitEndOfFrame();
    }

    // Only a body known to be whole replaces the stored file: one without a length may have
    // been cut short.
    bool whole = !timedOut && loader.isDone() && loader.error().empty() && loader.bodyEndKnown();
    if (whole) {
        Bytes bytes = loader.TakeBytes();
        // The version is recorded only once the new file is fully in place.
        bool saved = SaveLocal(bytes, localPath);
        std::string digest = saved ? FileDigest::Sha256Hex(bytes) : std::string();
        auto size = static_cast<int64_t>(bytes.size());
        deliver(&bytes);
        if (saved) Record(fileName, saveVersion, size, digest);
        co_return;
    }

    if (mayRetry && urlSuffixTarget != nullptr) {
        if (std::optional<std::string> prefix = Ruvo_Web::CheckNeedReplaceSuffix(urlSuffixSources, url)) {
            std::string fallback =
                Ruvo_Web::ReplaceAll(url, *prefix, ContentAddress::Resolve(urlSuffixTarget->Value()));
            Ruvo_Analytics::LogRetryLoadingWithS3(fileName);
            co_await DownloadTask(std::move(fileName), std::move(fallback), saveVersion, std::move(localPath),
                                  std::move(oncomplete), std::move(OnUpdate), timeOut, false);
            co_return;
        }
    }
    std::string error = timedOut ? std::string("time out")
                        : !loader.error().empty()
                            ? loader.error()
                            : std::string("answer without a length, it may be cut short");
    engine::Log::Warning("download error: " + error + "  url: " + url);
    deliver(nullptr);
}

engine::TransferLimits Ruvo_FileUtils::FileLimits() {
    return engine::TransferLimits::FromSettings("delivery.maxFileBytes", 64LL << 20);
}

void Ruvo_FileUtils::CacheVersion(std::string_view fileName, int32_t saveVersion) {
    if (!cache) return;
    // The record describes the file as it is on disk now.
    std::optional<Bytes> bytes;
    std::error_code error;
    if (Ruvo_Path::IsSafeFileName(fileName) && fs::is_regular_file(getLocalPath(fileName), error))
        bytes = LoadLocal(getLocalPath(fileName));
    if (bytes) {
        Record(fileName, saveVersion, static_cast<int64_t>(bytes->size()), FileDigest::Sha256Hex(*bytes));
    } else {
        Record(fileName, saveVersion, -1, "");
    }
}

void Ruvo_FileUtils::Record(std::string_view fileName, int32_t saveVersion, int64_t size,
                            const std::string& sha256) {
    if (!cache) return;
    bool found = false;
    for (CacheVersionItem& item : cache->listItem) {
        if (item.name != fileName) continue;
        item.version = saveVersion;
        item.size = size;
        item.sha256 = sha256;
        found = true;
    }
    if (!found) cache->listItem.push_back({std::string(fileName), saveVersion, size, sha256});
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
    std::span<const std::uint8_t> body = bytes.subspan(header);
    if (CborShape shape = WalkCbor(body); shape != CborShape::Whole) {
        engine::Log::Warning(shape == CborShape::TooDeep ? "Damaged record: nested too deeply"
                                                         : "Damaged record: unreadable data");
        return std::nullopt;
    }
    // The reader throws for a list or table that claims more members than memory could hold,
    // even with its exceptions turned off.
    nlohmann::json json;
    try {
        json = nlohmann::json::from_cbor(body, true, false);
    } catch (const nlohmann::json::exception& error) {
        engine::Log::Warning(std::string("Damaged record: ") + error.what());
        return std::nullopt;
    }
    if (json.is_discarded()) {
        engine::Log::Warning("Damaged record: unreadable data");
        return std::nullopt;
    }
    return json;
}
