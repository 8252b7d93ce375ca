/*
 * Fills a Ruvo_Splash from a JSON resource: plain values, references to assets, the built-in
 * fallback texts and the list of saved assets. It has to run before the splash starts its tasks,
 * since they read these fields. A missing or unreadable resource is logged and gives false.
 */
#include "screens/SplashSettings.h"

#include <nlohmann/json.hpp>

#include "abtest/ABAsset.h"
#include "assets/AssetRegistry.h"
#include "assets/BoolAsset.h"
#include "assets/ConfigAsset.h"
#include "assets/StringAsset.h"
#include "catalog/ListSongCardAsset.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "items/GameItemAsset.h"
#include "screens/Ruvo_Splash.h"

bool SplashSettings::Apply(Ruvo_Splash& splash, const std::string& resource) {
    auto text = engine::Resources::Text(resource);
    if (!text) {
        engine::Log::Error("Start-up settings missing: " + resource);
        return false;
    }
    try {
        nlohmann::json s = nlohmann::json::parse(*text);
        // Without this key the scene name keeps its default, while the two addresses below become
        // empty.
        splash.MainSceneName = s.value("MainSceneName", splash.MainSceneName);
        splash.GlobalConfigUrl_Android = s.value("GlobalConfigUrl_Android", std::string());
        splash.GlobalConfigUrl_iOS = s.value("GlobalConfigUrl_iOS", std::string());
        splash.configAsset = AssetRegistry::Reference<ConfigAsset>(s, "configAsset");
        splash.ABManagerAsset = AssetRegistry::Reference<ABAsset>(s, "ABManagerAsset");
        splash.abtestUrlAsset = AssetRegistry::Reference<StringAsset>(s, "abtestUrlAsset");
        splash.gameItem = AssetRegistry::Reference<GameItemAsset>(s, "gameItem");
        splash.gameItemUrlAsset = AssetRegistry::Reference<StringAsset>(s, "gameItemUrlAsset");
        splash.songist = AssetRegistry::Reference<ListSongCardAsset>(s, "songist");
        splash.songListUrl = AssetRegistry::Reference<StringAsset>(s, "songListUrl");
        splash.enableLocalSong = AssetRegistry::Reference<BoolAsset>(s, "enableLocalSong");
        splash.enableLocalNotification = AssetRegistry::Reference<BoolAsset>(s, "enableLocalNotification");
        // Each key holds the path of a text resource, and the text itself goes into the paired
        // field. A key without a path leaves its field alone; a path that leads nowhere is logged
        // and empties it.
        for (auto [key, field] : {std::pair{"configLocal", &splash.configLocal},
                                  std::pair{"abTestLocalConfig", &splash.abTestLocalConfig},
                                  std::pair{"songListLocal", &splash.songListLocal}}) {
            std::string path = s.value(key, std::string());
            if (path.empty()) continue;
            auto builtIn = engine::Resources::Text(path);
            if (!builtIn) engine::Log::Error("Built-in copy missing: " + path);
            *field = builtIn.value_or(std::string());
        }
        // Cleared first so that applying settings twice does not restore each asset twice.
        splash.assets.clear();
        for (const nlohmann::json& entry : s.value("assets", nlohmann::json::array())) {
            RuvoConifgItem item;
            item.URL = entry.value("URL", std::string());
            item.requestType = entry.value("requestType", std::string("GET"));
            item.asset = AssetRegistry::Reference<Asset>(entry, "asset");
            // Entries whose asset cannot be found are dropped, so they cause no request at
            // start-up.
            if (item.asset != nullptr) splash.assets.push_back(item);
        }
    } catch (const std::exception& error) {
        // Reached for malformed JSON and for values of the wrong type. Fields set before the
        // failure keep their new values.
        engine::Log::Error("Start-up settings " + resource + " cannot be read: " + error.what());
        return false;
    }
    return true;
}
