#pragma once
// The web loader for small texts (configuration tables, A/B data, the catalog): each request
// runs as a task across frames, retries once against a fallback address, and falls back to the
// last good copy kept in the configuration store, which also holds the player's saved assets.
// One instance for the whole run; requests made before it exists wait in LoadQueue. A text body
// may be at most the setting "delivery.maxTextBytes" long (4 MB by default).
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Task.h"

class ListStringAsset;
class StringAsset;

class Ruvo_Web : public engine::Component {
public:
    // One request: where to fetch, under which name the last good copy is kept, and who hears
    // the answer. Handed to Request, whose retry may rewrite `url`. (Nested: the loading
    // screens' shared asset of the same name is another thing.)
    struct LoaderInfo {
        // Empty: only the stored copy answers. May name the content host by placeholder
        // (delivery/ContentAddress.h); the request fills it in.
        std::string url;
        // Name of the stored copy in the configuration store; empty: no stored copy.
        std::string cachePath;
        // Store a good answer as the new copy.
        bool saveCache = false;
        // Seconds of real time to wait for the answer; the transfer is then ended.
        float timeOut = 3.0f;
        // The answer: the response text or the stored copy.
        std::function<void(const std::string&)> onComplete;
        // Neither the network nor the store had a text.
        std::function<void()> onError;
        bool requestTypeGet = true;
    };

    static constexpr const char* CONFIG_PATH = "config";
    static constexpr int DATA_VERSION = 1;
    static constexpr const char* VERSION_DELIMITER = "_";

    // Address beginnings that have a fallback, and the text that replaces them (from the asset
    // catalogue when the scene leaves them unset).
    ListStringAsset* urlSuffixSources = nullptr;
    StringAsset* urlSuffixTarget = nullptr;

    static Ruvo_Web* Instance();
    static std::deque<std::shared_ptr<LoaderInfo>>& LoadQueue();

    // Starts the request now, or queues it when the instance is missing or others wait.
    static void Request(std::shared_ptr<LoaderInfo> info);

    // The configuration store: `config/<fileName>_1` in the data folder, scrambled with the name
    // and written atomically. False (with a warning) when the name or the write is refused.
    static bool SaveConfig(std::string_view json, std::string_view fileName);
    // The generation before the stored copy, kept beside it as `config/<fileName>_1.previous`
    // (same form): KeepPrevious makes the stored copy that generation, without a moment in which
    // neither exists; readPreviousFromCache reads it as readFromCache reads the stored copy.
    static constexpr const char* PREVIOUS_SUFFIX = ".previous";
    static bool KeepPrevious(std::string_view fileName);
    static bool readPreviousFromCache(std::string_view fileName, std::string& text);
    // The path of the stored copy, or of its previous generation.
    static std::filesystem::path StoredPath(std::string_view fileName, bool previous = false);
    // Whether the older-form file `config/<fileName>` exists.
    static bool CheckHaveConfig(std::string_view fileName);
    // The stored text, converting an older-form file on first read. A missing or damaged copy
    // gives false and an empty text.
    static bool readFromCache(std::string_view fileName, std::string& text);
    static bool readFromCache(const LoaderInfo& info, std::string& text) {
        return readFromCache(info.cachePath, text);
    }

    // The first prefix `url` starts with (with its host placeholders filled in), or nothing.
    static std::optional<std::string> CheckNeedReplaceSuffix(const std::vector<std::string>* prefixes,
                                                             std::string_view url);
    static std::optional<std::string> CheckNeedReplaceSuffix(ListStringAsset* prefixes, std::string_view url);
    // Every occurrence of `prefix` in `url` replaced by `target`.
    static std::string ReplaceAll(std::string url, std::string_view prefix, std::string_view target);

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Task RequestTask(std::shared_ptr<LoaderInfo> info);
    engine::Task Fetch(std::shared_ptr<LoaderInfo> info, bool mayRetry);
    static void Answer(const LoaderInfo& info);
    static void ContinueQueue();
};
