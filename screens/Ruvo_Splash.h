#pragma once
// The start-up sequence of the splash scene. Two tasks run side by side: one lets the platform
// services start one after another (at most `time` seconds each), the other fetches in a fixed
// order the remote configuration, the A/B data, the game items table and the song catalog
// (each falling back to its cached copy, then to the built-in one) and then restores every
// saved asset. Meanwhile the main scene loads in the background; it activates in the first
// frame in which both tasks are done.
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Task.h"

class Asset;
class ABAsset;
class BoolAsset;
class ConfigAsset;
class GameItemAsset;
class ListSongCardAsset;
class StringAsset;
namespace engine {
class RectTransform;
class SceneLoad;
} // namespace engine

// One service step of the start-up.
struct ABC {
    std::function<void()> allowInit;
    std::function<bool()> checkReady;
    // The step's share of the progress and its longest wait, in seconds.
    float time = 0.5f;
};

// One saved asset restored at start-up.
struct RuvoConifgItem {
    // Empty: the asset lives only in the configuration store.
    std::string URL;
    // Shown in log lines only.
    std::string requestType = "GET";
    Asset* asset = nullptr;
    // Not read.
    bool isLastConfig = false;
};

class Ruvo_Splash : public engine::Component {
public:
    std::vector<RuvoConifgItem> assets;
    std::string MainSceneName = "Main";
    std::string GlobalConfigUrl_Android;
    std::string GlobalConfigUrl_iOS;
    StringAsset* abtestUrlAsset = nullptr;
    StringAsset* gameItemUrlAsset = nullptr;
    GameItemAsset* gameItem = nullptr;
    StringAsset* songListUrl = nullptr;
    ABAsset* ABManagerAsset = nullptr;
    std::string abTestLocalConfig;
    std::string configLocal;
    std::string songListLocal;
    ConfigAsset* configAsset = nullptr;
    ListSongCardAsset* songist = nullptr;
    BoolAsset* enableLocalSong = nullptr;
    BoolAsset* enableLocalNotification = nullptr;
    engine::RectTransform* fillArea = nullptr;
    glm::vec2 anchor{0, 1};
    float servicesProgress = 0;
    float configsProgress = 0;

    // The services, in start order; notifications take part only when enableLocalNotification
    // is on. The ads service is also allowed to start at once, before any step.
    ABC analyticsStep;
    ABC adsStep;
    ABC socialStep;
    ABC notificationStep;
    // Run once every saved asset has been restored (the A/B test service starts here).
    std::function<void()> onConfigsDone;

    // True during the app's very first run.
    static bool& FirstImpression();
    // Whether the running platform is the other mobile platform (picks the configuration path).
    static constexpr bool isIOS = false;

    std::string GloBalConfigURL() const { return isIOS ? GlobalConfigUrl_iOS : GlobalConfigUrl_Android; }
    void UpdateProgress(float x);
    // Whether the catalog took the text (one that is not a catalog is refused).
    bool OnUpdateSongList(const std::string& text);
    // The progress shown for a sum of the two tasks' progress: half of it, rounded to hundredths
    // with halves to the even neighbour.
    static float ShownProgress(float sum);
    const std::shared_ptr<engine::SceneLoad>& mainSceneLoad() const { return load; }

    void Start() override;

private:
    engine::Task StartUp();
    engine::Task ServicesTask();
    engine::Task ConfigsTask();
    // The steps of ConfigsTask, in order. A refused or failed fetch falls back to the cached
    // copy, then to the built-in text (the game items keep their build-time value).
    engine::Task FetchRemoteConfig();
    engine::Task FetchABTests();
    engine::Task FetchGameItems();
    engine::Task FetchSongCatalog();
    engine::Task LoadSavedAssets();
    // Fetches one text (time-out 3 s, the target's cache name); `ok` false when neither the
    // network nor the cached copy gave one.
    struct Fetched {
        bool done = false;
        bool ok = false;
        std::string text;
    };
    std::shared_ptr<Fetched> Fetch(const std::string& url, const std::string& cacheName);
    // The cached copy of a failed or refused fetch, if one can be read.
    static bool CachedCopy(const std::string& cacheName, std::string& text);
    bool ApplyConfig(const std::string& text);
    bool ApplyAB(const std::string& text);

    std::shared_ptr<engine::SceneLoad> load;
    bool servicesDone = false;
    bool configsDone = false;
};
