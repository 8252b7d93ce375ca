/*
 * Runs the start-up: StartUp begins loading the main scene, starts one task for the services and
 * one for the data, and then polls their two progress numbers once a frame. Each number ends at 1,
 * and the scene is let in when the sum reaches 2. The four fetched tables go through Fetch and
 * then an apply step that can refuse them; only an accepted text replaces the cached copy. The
 * remote configuration has to come first, because each later fetch reads its address from an asset
 * just before it begins.
 */
#include "screens/Ruvo_Splash.h"

#include <cmath>
#include <fmt/format.h>

#include "abtest/AB.h"
#include "abtest/ABAsset.h"
#include "assets/BoolAsset.h"
#include "assets/ConfigAsset.h"
#include "assets/StringAsset.h"
#include "catalog/ListSongCardAsset.h"
#include "delivery/Ruvo_FileUtils.h"
#include "delivery/Ruvo_Web.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Prefs.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"
#include "items/GameItemAsset.h"
#include "services/DetectCountry.h"
#include "services/Ruvo_Ads.h"

namespace {
// Class-wide; a runtime reset starts it afresh.
struct SplashState {
    bool firstImpression = false;
};
SplashState sharedState;
engine::ResetHook reset([] { sharedState = {}; });

// Walks the text one character at a time, using the lead byte to learn how many continuation bytes
// (10xxxxxx) must follow. An empty text passes.
bool IsUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        // Number of continuation bytes the lead byte announces. 4 marks a byte that cannot lead a
        // character, such as a stray 0x80.
        size_t extra = c < 0x80             ? 0
                       : (c & 0xE0) == 0xC0 ? 1
                       : (c & 0xF0) == 0xE0 ? 2
                       : (c & 0xF8) == 0xF0 ? 3
                                            : 4;
        // The last announced byte must lie inside the text; for a one-byte character the added 1
        // keeps the test false. A lone 0xC3 at index 4 of 5 bytes gives 4 + 1 >= 5 and is refused
        // before the loop below could read past the end.
        if (extra == 4 || i + extra >= text.size() + (extra == 0)) return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}
} // namespace

// False until StartUp has read the stored flag, one frame after Start, so earlier readers do not
// see a first run yet.
bool& Ruvo_Splash::FirstImpression() {
    return sharedState.firstImpression;
}

// Multiplying by 50 halves the sum and scales it to hundredths in one step. A sum of 0.25 gives
// 12.5, which rounds to 12 and shows 0.12; 0.75 gives 37.5, which rounds to 38 and shows 0.38.
float Ruvo_Splash::ShownProgress(float sum) {
    return static_cast<float>(std::nearbyint(static_cast<double>(sum) * 50.0) / 100.0);
}

// Moves only the right anchor of the fill, so x is the filled fraction of its parent; the height
// stays at anchor.y.
void Ruvo_Splash::UpdateProgress(float x) {
    if (fillArea == nullptr) return;
    fillArea->anchorMax({x, anchor.y});
}

void Ruvo_Splash::Start() {
    StartTask(StartUp());
}

engine::Task Ruvo_Splash::StartUp() {
    co_await engine::WaitFrame();
    engine::Log::Info("country: " + DetectCountry::GetPhoneCountry());
    // A missing key counts as 1, so a fresh install is a first run. The 0 is saved right away, and
    // a run that ends early still uses up the first impression.
    sharedState.firstImpression = engine::Prefs::GetInt("FirstGameImpression", 1) == 1;
    if (sharedState.firstImpression) {
        engine::Prefs::SetInt("FirstGameImpression", 0);
        engine::Prefs::Save();
    }
    // The ads manager applies its first-run rules with it.
    Ruvo_Ads::shared().firstRunAfterInstall = sharedState.firstImpression;
    // The desktop has no screen sleep to hold off and the mouse is a single touch already.
    load = engine::SceneManager::LoadSceneAsync(MainSceneName, false);
    StartTask(ServicesTask());
    StartTask(ConfigsTask());
    anchor = {0, 1};
    UpdateProgress(0);
    for (;;) {
        // Both numbers stop at exactly 1, so the sum reaches 2 only when neither task has work
        // left to wait for.
        float sum = servicesProgress + configsProgress;
        if (sum >= 2) {
            if (load) load->allowSceneActivation(true);
            co_return;
        }
        UpdateProgress(ShownProgress(sum));
        co_await engine::WaitFrame();
    }
}

engine::Task Ruvo_Splash::ServicesTask() {
    // The ads step's allowInit is called here and again when its turn comes in the loop, so it has
    // to tolerate a second call.
    if (adsStep.allowInit) adsStep.allowInit();
    std::vector<ABC*> steps{&analyticsStep, &adsStep, &socialStep};
    if (enableLocalNotification != nullptr && enableLocalNotification->Value())
        steps.push_back(&notificationStep);
    // The total is taken before the loop because it depends on whether notifications take part.
    // With three steps of 0.5 s it is 1.5, and the first finished step brings the progress to a
    // third.
    float total = 0;
    for (ABC* step : steps)
        total += step->time;
    float done = 0;
    for (ABC* step : steps) {
        if (step->allowInit) step->allowInit();
        double deadline = engine::Time::realtimeSinceStartupAsDouble() + step->time;
        // A service that is slow to start goes on starting by itself; the game does not wait.
        // A step without a service to ask (none on this platform) is over at once.
        while (step->checkReady && engine::Time::realtimeSinceStartupAsDouble() < deadline &&
               !step->checkReady())
            co_await engine::WaitFrame();
        // The full share is added whether the step became ready, ran out of time or had nothing to
        // check.
        done += step->time;
        servicesProgress = total > 0 ? done / total : 1;
    }
    servicesProgress = 1;
}

// Returns at once; the caller waits for `done` and then looks at `ok`. The result is shared with
// the callbacks, so it stays valid however late the answer arrives.
std::shared_ptr<Ruvo_Splash::Fetched> Ruvo_Splash::Fetch(const std::string& url,
                                                         const std::string& cacheName) {
    auto result = std::make_shared<Fetched>();
    auto info = std::make_shared<Ruvo_Web::LoaderInfo>();
    info->url = url;
    info->cachePath = cacheName;
    // The copy is kept only once the text has been applied: a text the game refuses must not
    // replace the last good one.
    info->saveCache = false;
    info->timeOut = 3.0f;
    // Captures the result and not `info`, which owns this callback; holding `info` here would make
    // it keep itself alive.
    info->onComplete = [result](const std::string& text) {
        result->ok = true;
        result->text = text;
        result->done = true;
    };
    info->onError = [result] { result->done = true; };
    Ruvo_Web::Request(info);
    return result;
}

bool Ruvo_Splash::CachedCopy(const std::string& cacheName, std::string& text) {
    // Either form of the copy: a text the game refused arrives with the network up, and the
    // last good copy is then the current one.
    return Ruvo_Web::readFromCache(cacheName, text) && !text.empty();
}

// False tells the caller to try its next source: no asset, an empty text or a refused table.
bool Ruvo_Splash::ApplyConfig(const std::string& text) {
    if (configAsset == nullptr || text.empty()) return false;
    try {
        configAsset->FromCSV(text);
        return true;
    } catch (const ConfigError& error) {
        // A table refused whole changes nothing; the start goes on with the next copy.
        engine::Log::Warning(std::string("Configuration table refused: ") + error.what());
        return false;
    }
}

// Parses the text once just to see whether it holds a case, so a refused text never reaches the
// asset and its present value stays.
bool Ruvo_Splash::ApplyAB(const std::string& text) {
    if (ABManagerAsset == nullptr || text.empty()) return false;
    // A text without a single readable case is refused (the reasons are logged).
    if (AB::CaseManager(text).caseMap.empty()) {
        engine::Log::Warning("A/B test data refused: no readable case");
        return false;
    }
    ABManagerAsset->FromJson(text);
    return true;
}

// The progress marks are fixed and do not depend on which fetches took place: a skipped step still
// moves the bar on.
engine::Task Ruvo_Splash::ConfigsTask() {
    // Remote configuration first: the addresses of the later fetches are configuration values.
    if (configAsset != nullptr) co_await FetchRemoteConfig();
    if (ABManagerAsset != nullptr && abtestUrlAsset != nullptr) co_await FetchABTests();
    // The game items table, when it has an address.
    if (gameItem != nullptr && gameItemUrlAsset != nullptr && !gameItemUrlAsset->Value().empty())
        co_await FetchGameItems();
    configsProgress = 0.25f;
    if (songListUrl != nullptr) co_await FetchSongCatalog();
    configsProgress = 0.5f;
    co_await LoadSavedAssets();
    configsProgress = 1;
    // There is no wait after the progress is set to 1, so this callback runs before StartUp gets
    // its next turn to poll.
    if (onConfigsDone) onConfigsDone();
}

engine::Task Ruvo_Splash::FetchRemoteConfig() {
    std::string cache = configAsset->CacheName();
    auto fetched = Fetch(GloBalConfigURL(), cache);
    while (!fetched->done)
        co_await engine::WaitEndOfFrame();
    if (fetched->ok && ApplyConfig(fetched->text)) {
        Ruvo_Web::SaveConfig(fetched->text, cache);
    } else {
        std::string copy;
        // The built-in text is the last resort and its result is not looked at: if it is refused
        // too, the asset keeps what it held.
        if (!(CachedCopy(cache, copy) && ApplyConfig(copy))) ApplyConfig(configLocal);
    }
}

engine::Task Ruvo_Splash::FetchABTests() {
    std::string cache = ABManagerAsset->CacheName();
    std::string url = abtestUrlAsset->Value();
    auto fetched = Fetch(url, cache);
    while (!fetched->done)
        co_await engine::WaitEndOfFrame();
    if (fetched->ok && ApplyAB(fetched->text)) {
        Ruvo_Web::SaveConfig(fetched->text, cache);
    } else {
        engine::Log::Warning("Load Error - " + cache + "\n" + url);
        std::string copy;
        // The copy is checked for a readable case before it is announced, so the log names the
        // cached copy only when it is really used.
        if (CachedCopy(cache, copy) && AB::CaseManager(copy).caseMap.size() > 0) {
            engine::Log::Warning("Using cached config - " + cache + "\n" + engine::Log::Excerpt(copy));
            ApplyAB(copy);
        } else {
            ApplyAB(abTestLocalConfig);
        }
    }
}

engine::Task Ruvo_Splash::FetchGameItems() {
    std::string cache = gameItem->CacheName();
    std::string url = gameItemUrlAsset->Value();
    auto fetched = Fetch(url, cache);
    while (!fetched->done)
        co_await engine::WaitEndOfFrame();
    if (fetched->ok && gameItem->TryFromString(fetched->text)) {
        Ruvo_Web::SaveConfig(fetched->text, cache);
    } else {
        engine::Log::Warning("Load Error - \n" + url);
        std::string copy;
        if (CachedCopy(cache, copy)) {
            engine::Log::Warning("Using cached config - " + cache + "\n" + engine::Log::Excerpt(copy));
            // A copy refused here is not followed by another source.
            gameItem->TryFromString(copy);
        }
        // Otherwise the table keeps its build-time value.
    }
}

engine::Task Ruvo_Splash::FetchSongCatalog() {
    std::string cache = songist != nullptr ? songist->CacheName() : "song_catalog";
    auto fetched = Fetch(songListUrl->Value(), cache);
    while (!fetched->done)
        co_await engine::WaitEndOfFrame();
    bool applied = false;
    if (fetched->ok) {
        // A text can be accepted as a catalog and still yield no songs; that counts as refused, so
        // the cached copy is not overwritten by an empty list. Without a catalog asset any fetched
        // text counts as applied.
        applied = OnUpdateSongList(fetched->text) && (songist == nullptr || songist->Count() > 0);
        if (applied)
            Ruvo_Web::SaveConfig(fetched->text, cache);
        else
            engine::Log::Warning("Song catalog refused: no readable song");
    }
    // Reached after a failed fetch as well as a refused text. The cached copy must pass the same
    // song count test before the built-in list is left out.
    if (!applied) {
        std::string copy;
        if (!(CachedCopy(cache, copy) && OnUpdateSongList(copy) &&
              (songist == nullptr || songist->Count() > 0)))
            OnUpdateSongList(songListLocal);
    }
}

// Saved assets, all at once.
engine::Task Ruvo_Splash::LoadSavedAssets() {
    // Counts the answers still due and is shared with the callbacks. Each item must lower it
    // exactly once, or the wait at the end never finishes: three items, one without an asset, go
    // from 3 to 2 here and to 0 after two answers.
    auto remaining = std::make_shared<int>(static_cast<int>(assets.size()));
    for (const RuvoConifgItem& item : assets) {
        if (item.asset == nullptr) {
            --*remaining;
            continue;
        }
        auto info = std::make_shared<Ruvo_Web::LoaderInfo>();
        info->url = item.URL;
        info->cachePath = item.asset->CacheName();
        info->saveCache = false;
        info->timeOut = 3.0f;
        // The callbacks run after this loop has moved on, so they take their own copies of what
        // they need from the item.
        Asset* asset = item.asset;
        std::string type = item.requestType, url = item.URL;
        info->onComplete = [asset, type, url, remaining](const std::string& text) {
            engine::Log::Info("Load Success - " + asset->CacheName() + "\n" + type + "\n" + url + "\n" +
                              engine::Log::Excerpt(text));
            engine::Log::Debug(text);
            asset->FromJson(text);
            --*remaining;
        };
        info->onError = [asset, type, url, remaining] {
            engine::Log::Info("Load Error - " + asset->CacheName() + "\n" + type + "\n" + url);
            asset->RuntimeInit();
            --*remaining;
        };
        Ruvo_Web::Request(info);
    }
    while (*remaining > 0)
        co_await engine::WaitFrame();
}

// Local songs are added only after the catalog text has been taken, and only when the switch is on
// and there is a list to hold them. Their absence does not make the result false.
bool Ruvo_Splash::OnUpdateSongList(const std::string& text) {
    if (songist == nullptr) return true;
    if (!songist->TryFromCSV(text)) return false;
    if (enableLocalSong == nullptr || !enableLocalSong->Value() || songist->localSongList == nullptr)
        return true;
    // Emptied first, so a missing, empty or non-UTF-8 file leaves no local songs from an earlier
    // call.
    songist->localSongList->Value({});
    auto bytes = engine::Files::ReadAll(engine::Paths::DataDir() / Ruvo_FileUtils::CONFIG_PATH /
                                        songist->localSongList->CacheName());
    if (bytes && !bytes->empty() && IsUtf8(*bytes)) songist->UpdateLocalSongList(*bytes);
    return true;
}
