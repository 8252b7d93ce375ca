#pragma once
// The download cache: a song's large files (music, content) fetched into the data folder's
// "files" folder and kept there, with a version table that says which version of each is on
// disk. A file is fetched again only when a newer version is asked for or the file is missing;
// files that ship with the game are served without a download. A cached file is served only when
// its size and SHA-256 still match the table; downloads are limited to the setting
// "delivery.maxFileBytes" (64 MB by default) and only a body known to be whole is stored. One
// instance for the whole run.
//
// Records saved through ObjectToByteArray use this binary form, read back only by this game:
//   bytes 0-3  "ORBR"        (magic; anything else is a foreign file)
//   byte  4    1             (form version)
//   bytes 5-   CBOR          (the record's JSON form: its public fields by name)
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "delivery/CacheVersion.h"
#include "delivery/EmbedCollection.h"
#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Task.h"
#include "engine/net/HttpRequest.h"

class ListStringAsset;
class StringAsset;

class Ruvo_FileUtils : public engine::Component {
public:
    using Bytes = std::vector<std::uint8_t>;
    static constexpr const char* CONFIG_PATH = "files";
    static constexpr const char* FILE_NAME = "cache_config";

    EmbedCollection* embedCollection = nullptr;
    // Address beginnings that have a fallback, and the text that replaces them.
    ListStringAsset* urlSuffixSources = nullptr;
    StringAsset* urlSuffixTarget = nullptr;
    // The version table in memory; empty until loaded.
    std::optional<::CacheVersion> cache;

    static Ruvo_FileUtils* Instance();

    // Full path of a cached file in the data folder's "files" folder.
    static std::string getLocalPath(std::string_view fileName);

    // Delivers the bytes of `fileName` at `version` or newer: the built-in copy, the cached file,
    // or a download from `url` (progress to OnUpdate each frame; `timeout` in seconds of real
    // time, also on the simulated clock; `url` may name the content host by placeholder). `onError` when that
    // fails. `copyToLocal` also writes a built-in copy to the folder. A file name that would leave the folder
    // is refused with a warning and `onError`.
    void CheckDownLoadFile(const std::string& fileName, const std::string& url, int32_t version,
                           std::function<void(const Bytes&)> onComplete, std::function<void()> onError,
                           std::function<void(float)> OnUpdate = {}, bool copyToLocal = false,
                           float timeout = 10.0f);

    // Downloads `url` into `localPath` and records `saveVersion` for `fileName` once the file is
    // in place. `oncomplete` gets the bytes, or null on failure.
    engine::Task DownloadFile(std::string fileName, std::string url, int32_t saveVersion,
                              std::string localPath, std::function<void(const Bytes*)> oncomplete,
                              std::function<void(float)> OnUpdate, float timeOut);

    // What one download of a song's file may take: the body limit "delivery.maxFileBytes" (64 MB
    // by default) and the low-speed check. Everything that fetches a song's files uses these.
    static engine::TransferLimits FileLimits();

    // Records the version of a file on disk (with its size and SHA-256 as it is now) and writes
    // the table.
    void CacheVersion(std::string_view fileName, int32_t saveVersion);

    // Writes a whole file atomically, creating its folder. False (logged) when it failed; the
    // old file is then untouched.
    static bool SaveLocal(std::span<const std::uint8_t> bytes, std::string_view localPath);
    // The whole file, or nothing (with the warning "localPath not exists: ") when it is missing.
    static std::optional<Bytes> LoadLocal(std::string_view localPath);

    // Stops a running download of that file: neither of its callbacks is called any more.
    void Try2StopDownload(std::string_view fileName);

    // A record as bytes (see the form above) and back. Null in gives nothing out; a record that
    // cannot be written, a foreign or damaged file gives nothing (with a warning).
    template <class T> static std::optional<Bytes> ObjectToByteArray(const T* obj) {
        if (obj == nullptr) return std::nullopt;
        try {
            return WrapRecord(nlohmann::json(*obj));
        } catch (const std::exception& error) {
            engine::Log::Warning(std::string("Cannot write record: ") + error.what());
            return std::nullopt;
        }
    }
    template <class T> static std::optional<T> ByteArrayToObject(const Bytes* bytes) {
        if (bytes == nullptr) return std::nullopt;
        std::optional<nlohmann::json> json = UnwrapRecord(*bytes);
        if (!json) return std::nullopt;
        try {
            return json->get<T>();
        } catch (const std::exception& error) {
            engine::Log::Warning(std::string("Damaged record: ") + error.what());
            return std::nullopt;
        }
    }
    static std::optional<Bytes> WrapRecord(const nlohmann::json& json);
    static std::optional<nlohmann::json> UnwrapRecord(std::span<const std::uint8_t> bytes);

    void Awake() override;
    void OnDestroy() override;

private:
    struct Download {
        engine::TaskHandle handle;
        bool stopped = false;
    };
    engine::Task DownloadTask(std::string fileName, std::string url, int32_t saveVersion,
                              std::string localPath, std::function<void(const Bytes*)> oncomplete,
                              std::function<void(float)> OnUpdate, float timeOut, bool mayRetry);
    void LoadTable();
    void Record(std::string_view fileName, int32_t saveVersion, int64_t size, const std::string& sha256);
    std::map<std::string, std::shared_ptr<Download>, std::less<>> downloads;
};
