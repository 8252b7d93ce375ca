#pragma once
// The graphics quality service: applies one of the quality presets to the renderer, and under
// the automatic preset measures the frame rate while the first song loads and starts and lowers
// the render resolution and shadows to what the machine sustains. The choice and the last
// measurement are kept in the preferences.
#include <cstdint>

#include "engine/Task.h"
#include "startup/Ruvo_ServiceT.h"

class FloatAsset;
class IntAsset;
class ListQualityAsset;

class Ruvo_Quality : public Ruvo_ServiceT<Ruvo_Quality> {
public:
    static constexpr const char* KEY_LEVEL = "ruvo.quality.level";
    static constexpr const char* KEY_RESOLUTION = "ruvo.quality.resolutionPercent";
    static constexpr const char* KEY_SHADOW_RESOLUTION = "ruvo.quality.shadowResolution";
    static constexpr const char* KEY_SHADOW_DISTANCE = "ruvo.quality.shadowDistance";
    static constexpr const char* KEY_ANTIALIAS = "ruvo.quality.antiliasLevel";

    // The live settings; taken from the asset catalogue when the scene wires none.
    IntAsset* antiliasLevel = nullptr;
    IntAsset* shadowResolution = nullptr;
    IntAsset* targetFramerate = nullptr;
    FloatAsset* shadowDistance = nullptr;
    FloatAsset* resolutionPercent = nullptr;
    ListQualityAsset* qualitySettings = nullptr;

    // Class-wide; a runtime reset starts it afresh.
    struct Shared {
        bool forceEndCalibrate = false;
        // The machine's memory in megabytes; 0 asks the system.
        int64_t memoryMB = 0;
        // Anti-aliasing samples asked of the platform (2^antiliasLevel).
        int antiAliasSamples = 1;
    };
    static Shared& shared();
    static int64_t SystemMemoryMB();

    static void AutoQuality();
    bool calibrating() const { return engine::TaskRunner::IsRunning(calibration); }
    // The last calibration's measurements.
    float lastAverageFps = 0;
    float lastScale = 0;

    void Awake() override;
    void Init() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void OnAntilias(int32_t level);
    void OnShadowResolution(int32_t level);
    void OnTargetFramerate(int32_t fps);
    void OnShadowDistance(float distance);
    void OnResolutionPercent(float percent);
    void OnPresetIndex(int32_t index);
    void ApplyPreset(int32_t index);
    void ApplyLive();
    int32_t ShadowByMemory() const;
    engine::Task Calibrate();

    engine::TaskHandle calibration;
};
