/*
 * Carries quality settings from shared assets to the renderer. Awake finds the assets, OnEnable
 * attaches one handler to each, and Start pushes the current values and then the stored preset
 * index. A change of that index leads to ApplyPreset, which writes the assets, whose handlers
 * update the render settings. AutoQuality starts a task that measures frames over time and stores
 * its results under the preference keys that preset 0 reads back.
 */
#include "visuals/Ruvo_Quality.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <unistd.h>

#include "assets/AssetRegistry.h"
#include "assets/FloatAsset.h"
#include "assets/IntAsset.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/render/RenderSettings.h"
#include "visuals/QualityInfo.h"
#include "visuals/ResolutionUpdate.h"

namespace {
Ruvo_Quality::Shared sharedState;
engine::ResetHook reset([] { sharedState = {}; });

// Shadow map sizes of the resolution levels 0 to 3.
int ShadowMapSize(int level) {
    // Each level doubles the size: 512, 1024, 2048, 4096. Levels outside 0 to 3 take the nearest
    // of these.
    return 512 << std::clamp(level, 0, 3);
}

// A wired asset wins over the catalogue's. The result is tested for null wherever it is used.
template <class K> K* FromCatalogue(K* wired, const char* name) {
    return wired != nullptr ? wired : AssetRegistry::Get<K>(name);
}
} // namespace

Ruvo_Quality::Shared& Ruvo_Quality::shared() {
    return sharedState;
}

int64_t Ruvo_Quality::SystemMemoryMB() {
    if (sharedState.memoryMB > 0) return sharedState.memoryMB;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // Without a usable answer the memory counts as 0, which ShadowByMemory treats as a small
    // machine.
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<int64_t>(pages) * pageSize / (1024 * 1024);
}

int32_t Ruvo_Quality::ShadowByMemory() const {
    // Level 1 means shadows with the smallest map, 512; at 1024 MB or less there are none.
    return SystemMemoryMB() > 1024 ? 1 : 0;
}

void Ruvo_Quality::Awake() {
    antiliasLevel = FromCatalogue(antiliasLevel, "quality.antialias");
    shadowResolution = FromCatalogue(shadowResolution, "quality.shadow.resolution");
    targetFramerate = FromCatalogue(targetFramerate, "quality.target.framerate");
    shadowDistance = FromCatalogue(shadowDistance, "quality.shadow.distance");
    resolutionPercent = FromCatalogue(resolutionPercent, "quality.resolution.percent");
    qualitySettings = FromCatalogue(qualitySettings, "quality.settings");
    Ruvo_ServiceT::Awake();
}

void Ruvo_Quality::Init() {
    // There is nothing to wait for, so the service reports ready at once.
    Internal_SetReady(true);
}

void Ruvo_Quality::OnEnable() {
    if (antiliasLevel) antiliasLevel->AddListener(this, &Ruvo_Quality::OnAntilias);
    if (shadowResolution) shadowResolution->AddListener(this, &Ruvo_Quality::OnShadowResolution);
    if (targetFramerate) targetFramerate->AddListener(this, &Ruvo_Quality::OnTargetFramerate);
    if (shadowDistance) shadowDistance->AddListener(this, &Ruvo_Quality::OnShadowDistance);
    if (resolutionPercent) resolutionPercent->AddListener(this, &Ruvo_Quality::OnResolutionPercent);
    if (qualitySettings && qualitySettings->selectedIndex)
        qualitySettings->selectedIndex->AddListener(this, &Ruvo_Quality::OnPresetIndex);
}

// Has to mirror OnEnable pair by pair, or a handler would stay attached to an asset that outlives
// this component.
void Ruvo_Quality::OnDisable() {
    if (antiliasLevel) antiliasLevel->RemoveListener(this, &Ruvo_Quality::OnAntilias);
    if (shadowResolution) shadowResolution->RemoveListener(this, &Ruvo_Quality::OnShadowResolution);
    if (targetFramerate) targetFramerate->RemoveListener(this, &Ruvo_Quality::OnTargetFramerate);
    if (shadowDistance) shadowDistance->RemoveListener(this, &Ruvo_Quality::OnShadowDistance);
    if (resolutionPercent) resolutionPercent->RemoveListener(this, &Ruvo_Quality::OnResolutionPercent);
    if (qualitySettings && qualitySettings->selectedIndex)
        qualitySettings->selectedIndex->RemoveListener(this, &Ruvo_Quality::OnPresetIndex);
}

void Ruvo_Quality::Start() {
    // Comes before ApplyLive, so the renderer starts at 60 whatever the asset held; a preset
    // applied below may still change it.
    if (targetFramerate) targetFramerate->Value(60);
    ApplyLive();
    if (qualitySettings == nullptr || qualitySettings->selectedIndex == nullptr) return;
    qualitySettings->Bind();
    const int32_t level = engine::Prefs::GetInt(KEY_LEVEL, 0);
    // Applied even when the index does not change, so the stored choice is in force from the start.
    qualitySettings->selectedIndex->Value(level);
    ApplyPreset(level);
}

void Ruvo_Quality::ApplyLive() {
    // A write of the value an asset already holds notifies nobody; the renderer still has to hear it.
    if (antiliasLevel) OnAntilias(antiliasLevel->Value());
    if (shadowResolution) OnShadowResolution(shadowResolution->Value());
    if (targetFramerate) OnTargetFramerate(targetFramerate->Value());
    if (shadowDistance) OnShadowDistance(shadowDistance->Value());
    if (resolutionPercent) OnResolutionPercent(resolutionPercent->Value());
}

void Ruvo_Quality::OnAntilias(int32_t level) {
    // The level is an exponent: 2 asks for 4 samples, and anything above 4 stays at 16.
    sharedState.antiAliasSamples = 1 << std::clamp(level, 0, 4);
}

void Ruvo_Quality::OnShadowResolution(int32_t level) {
    engine::RenderSettings& rs = engine::RenderSettings::Current();
    rs.shadows = level > 0;
    // Levels are shifted by one because 0 means off: level 1 gives 512, level 3 gives 2048.
    // Switching shadows off leaves the last map size alone.
    if (level > 0) rs.shadowResolution = ShadowMapSize(level - 1);
}

void Ruvo_Quality::OnTargetFramerate(int32_t fps) {
    engine::RenderSettings::Current().targetFrameRate = fps;
}

void Ruvo_Quality::OnShadowDistance(float distance) {
    engine::RenderSettings::Current().shadowDistance = distance;
}

void Ruvo_Quality::OnResolutionPercent(float percent) {
    ResolutionUpdate::ChangeResolution(percent);
}

void Ruvo_Quality::OnPresetIndex(int32_t index) {
    ApplyPreset(index);
}

// Index 0 is the automatic preset: it reads the values a calibration saved, or falls back to ones
// chosen for this machine. Other indices copy an entry of the preset list, and one outside the
// list leaves the assets and the renderer as they are.
void Ruvo_Quality::ApplyPreset(int32_t index) {
    engine::Prefs::SetInt(KEY_LEVEL, index);
    engine::Prefs::Save();
    engine::RenderSettings& rs = engine::RenderSettings::Current();
    if (index == 0) {
        rs.particles = true;
        rs.fog = true;
        if (resolutionPercent)
            resolutionPercent->Value(engine::Prefs::GetFloat(KEY_RESOLUTION, ResolutionUpdate::HDScale()));
        if (shadowResolution)
            shadowResolution->Value(engine::Prefs::GetInt(KEY_SHADOW_RESOLUTION, ShadowByMemory()));
        if (shadowDistance)
            shadowDistance->Value(engine::Prefs::GetFloat(KEY_SHADOW_DISTANCE, shadowDistance->Value()));
        if (antiliasLevel) antiliasLevel->Value(engine::Prefs::GetInt(KEY_ANTIALIAS, 1));
        ApplyLive();
        return;
    }
    if (qualitySettings == nullptr || index < 0 || index >= qualitySettings->Count()) return;
    const QualityInfo preset = qualitySettings->Item(index);
    rs.particles = preset.particles;
    rs.fog = preset.fog;
    if (antiliasLevel) antiliasLevel->Value(preset.antiliasLevel);
    if (shadowResolution) shadowResolution->Value(preset.shadowResolution);
    if (targetFramerate) targetFramerate->Value(preset.targetFramerate);
    if (shadowDistance) shadowDistance->Value(preset.shadowDistance);
    // Presets hold the share before the HD factor: 0.8 on a 1080 wide screen becomes about 0.53.
    // The value saved for preset 0 already includes the factor, so it is not multiplied there.
    if (resolutionPercent) resolutionPercent->Value(preset.resolutionPercent * ResolutionUpdate::HDScale());
    ApplyLive();
}

void Ruvo_Quality::AutoQuality() {
    Ruvo_Quality* api = Api();
    if (api == nullptr) {
        engine::Log::Warning("Ruvo_Quality Instance not found!");
        return;
    }
    // The measurement should run under known settings, not under whatever was in force before.
    if (api->resolutionPercent) api->resolutionPercent->Value(ResolutionUpdate::HDScale());
    if (api->shadowResolution) api->shadowResolution->Value(api->ShadowByMemory());
    if (api->antiliasLevel) api->antiliasLevel->Value(1);
    // Only one calibration may run at a time, since each writes the same assets and preferences.
    if (api->calibration) api->StopTask(api->calibration);
    api->calibration = api->StartTask(api->Calibrate());
}

// Averages 120 frames whose rate lies from 30 up to just under 60. Frames below or at the cap are
// only counted, and the 601st of either kind ends the loop. If no frame in between was seen, 30 or
// 60 stands for the average. The end flag is only read here, so whoever sets it must clear it
// before another run can take samples.
engine::Task Ruvo_Quality::Calibrate() {
    constexpr int wanted = 120;
    int low = 0, high = 0, counted = 0;
    double sum = 0;
    while (counted < wanted && !sharedState.forceEndCalibrate) {
        // Real time, so a paused or slowed game does not distort the frame rate.
        const double before = engine::Time::realtimeSinceStartupAsDouble();
        co_await engine::WaitFrame();
        const double elapsed = engine::Time::realtimeSinceStartupAsDouble() - before;
        const double fps = std::min(60.0, elapsed > 0 ? 1.0 / elapsed : 60.0);
        if (fps < 30) {
            if (++low > 600) {
                if (sum <= 0) counted = 1, sum = 30;
                break;
            }
        } else if (fps >= 60 - 1e-6) {
            if (++high > 600) {
                if (sum <= 0) counted = 1, sum = 60;
                break;
            }
        } else {
            ++counted;
            sum += fps;
        }
    }
    // Reached without a sample when the end flag cuts the loop short; 40 then yields the lowest
    // scale, 0.8.
    if (sum <= 0) counted = 1, sum = 40;
    const float average = static_cast<float>(sum / counted);
    // From 40 fps the scale climbs in a line: 50 gives 0.8 + 10 * 0.2 / 20 = 0.9. At 59 it goes
    // straight to 1, and below 40 it stays at 0.8.
    float scale = 0.8f;
    if (average >= 59)
        scale = 1.0f;
    else if (average >= 40)
        scale = 0.8f + (average - 40) * 0.2f / 20;
    lastAverageFps = average;
    lastScale = scale;
    const float hd = ResolutionUpdate::HDScale();
    if (resolutionPercent && resolutionPercent->Value() > scale * hd) {
        resolutionPercent->Value(std::max(0.7f, scale * hd));
        engine::Prefs::SetFloat(KEY_RESOLUTION, resolutionPercent->Value());
    }
    if (shadowResolution) {
        shadowResolution->Value(ShadowByMemory());
        engine::Prefs::SetInt(KEY_SHADOW_RESOLUTION, shadowResolution->Value());
    }
    if (antiliasLevel) {
        antiliasLevel->Value(1);
        engine::Prefs::SetInt(KEY_ANTIALIAS, 1);
    }
    // The distance is not measured, only saved as it stands, so that preset 0 finds it again.
    if (shadowDistance) engine::Prefs::SetFloat(KEY_SHADOW_DISTANCE, shadowDistance->Value());
    engine::Prefs::Save();
    const glm::ivec2 screen = ResolutionUpdate::currentResolution();
    engine::Log::Info(fmt::format("Calibrating: shadowResolution: {} screenScale: {} : fps {} -->  lowCount "
                                  ":{}  highCount :{} : fpsCount {}:{}:{}",
                                  shadowResolution ? shadowResolution->Value() : 0, scale, average, low, high,
                                  counted, screen.x, screen.y));
}
