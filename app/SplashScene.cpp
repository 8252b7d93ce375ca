/*
 * Starts the game: Load registers the splash and main scenes and loads the splash, whose Build
 * creates the service singletons that are not alive yet and then the splash component. The
 * services come first because the splash's steps call into them. Each step pairs a function that
 * lets a service initialise with one that tells whether it is ready. The start time and frame
 * noted by Load are read again by ReportMainSceneActive, which logs the difference.
 */
#include "app/SplashScene.h"

#include <chrono>
#include <fmt/format.h>
#include <memory>
#include <utility>

#include "abtest/AbTestCollection.h"
#include "abtest/Ruvo_ABTest.h"
#include "analytics/Ruvo_Analytics.h"
#include "app/MainScene.h"
#include "assets/AssetRegistry.h"
#include "assets/BoolAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "assets/ListStringAsset.h"
#include "delivery/Ruvo_FileUtils.h"
#include "delivery/Ruvo_Web.h"
#include "device/Ruvo_Haptics.h"
#include "device/Ruvo_LocalNotification.h"
#include "device/Ruvo_Social.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "screens/Ruvo_Splash.h"
#include "screens/SplashScreenBuilder.h"
#include "screens/SplashSettings.h"
#include "services/DesktopAdsProvider.h"
#include "services/Ruvo_Ads.h"

namespace {

Ruvo_Splash* current = nullptr;
// Set during static initialisation, close to the process start, which is why the first Load leaves
// it alone.
std::chrono::steady_clock::time_point built = std::chrono::steady_clock::now();
int startFrame = 0;

// Puts the component on an object of its own that survives scene loads, so the service outlives
// the splash; extra arguments go to the component's constructor.
template <class T, class... A> T* Singleton(const char* name, A&&... args) {
    auto* host = engine::GameObject::Create(name);
    engine::GameObject::DontDestroyOnLoad(host);
    return host->AddComponent<T>(std::forward<A>(args)...);
}

void Build() {
    // Framework singletons: a second start finds them alive and the new copies remove themselves.
    if (Ruvo_Web::Instance() == nullptr) Singleton<Ruvo_Web>("Ruvo_Web");
    if (Ruvo_FileUtils::Instance() == nullptr) Singleton<Ruvo_FileUtils>("Ruvo_FileUtils");
    if (Ruvo_Analytics::Api() == nullptr) {
        auto* analytics = Singleton<Ruvo_Analytics>("Ruvo_Analytics");
        analytics->sessionAsset = AssetRegistry::Get<IntAsset>("app.session");
    }
    if (Ruvo_Ads::Api() == nullptr) {
        // Passes a factory rather than a finished provider, so the ads component decides when the
        // provider is made.
        auto* ads = Singleton<Ruvo_Ads>("Ruvo_Ads", [] { return std::make_unique<DesktopAdsProvider>(); });
        ads->gameState = AssetRegistry::Get<GameStateAsset>("game.state");
    }
    if (Ruvo_Social::Api() == nullptr) Singleton<Ruvo_Social>("Ruvo_Social");
    if (Ruvo_LocalNotification::Api() == nullptr) {
        auto* notifications = Singleton<Ruvo_LocalNotification>("Ruvo_LocalNotification");
        notifications->dailyNotificationMessages =
            AssetRegistry::Get<ListStringAsset>("notification.messages");
    }
    if (Ruvo_Haptics::Api() == nullptr) {
        Singleton<Ruvo_Haptics>("Ruvo_Haptics")->enableHaptics =
            AssetRegistry::Get<BoolAsset>("settings.haptics");
        // Haptics may initialise right away; analytics, ads, social and notifications wait for
        // their splash steps below.
        Ruvo_Haptics::AllowInit();
    }
    if (Ruvo_ABTest::Api() == nullptr) {
        auto* abTest = Singleton<Ruvo_ABTest>("Ruvo_ABTest");
        abTest->abTestCollection = AssetRegistry::Get<AbTestCollection>("ab.test.collection");
    }

    auto* root = engine::GameObject::Create("Splash");
    auto* splash = root->AddComponent<Ruvo_Splash>();
    SplashSettings::Apply(*splash);
    splash->fillArea = BuildSplashScreen(root);
    splash->analyticsStep = {[] { Ruvo_Analytics::AllowInit(); }, [] { return Ruvo_Analytics::IsReady(); },
                             0.5f};
    splash->adsStep = {[] { Ruvo_Ads::AllowInit(); }, [] { return Ruvo_Ads::IsReady(); }, 0.5f};
    splash->socialStep = {[] { Ruvo_Social::AllowInit(); }, [] { return Ruvo_Social::IsReady(); }, 0.5f};
    splash->notificationStep = {[] { Ruvo_LocalNotification::AllowInit(); },
                                [] { return Ruvo_LocalNotification::IsReady(); }, 0.5f};
    splash->onConfigsDone = [] {
        // The asset-based tests start once their definitions are in.
        Ruvo_ABTest::LoadedConfig() = true;
        // The loaded flag is set first, so that Init already finds it true. Init is skipped if the
        // service has been initialised, as on a second start where the singleton is still alive.
        if (Ruvo_ABTest* api = Ruvo_ABTest::Api(); api != nullptr && !api->IsInited()) api->Init();
    };
    current = splash;
}

} // namespace

void SplashScene::Register() {
    engine::SceneManager::Register(Name, Build);
    engine::SceneManager::Register(MainScene::Name, MainScene::Build);
}

void SplashScene::Load() {
    Register();
    // The first start counts from the process start; a later one (tests, benchmarks) from here.
    static bool first = true;
    if (!first) built = std::chrono::steady_clock::now();
    first = false;
    // Noted before the scene is loaded, so the frames spent loading count too: 240 here and 300 at
    // the report gives 60.
    startFrame = engine::Time::frameCount();
    engine::SceneManager::LoadScene(Name);
}

void SplashScene::ReportMainSceneActive() {
    auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - built).count();
    engine::Log::Info(fmt::format("Main scene active after {} frames, {:.1f} ms of start-up",
                                  engine::Time::frameCount() - startFrame, ms));
    // From here Current() gives null until another splash is built, so callers do not keep using
    // the one the main scene replaces.
    current = nullptr;
}

Ruvo_Splash* SplashScene::Current() {
    return current;
}
