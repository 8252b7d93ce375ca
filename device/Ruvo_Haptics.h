#pragma once
// Haptic feedback on landings: a light or medium pulse on the machine's haptic device (SDL)
// when it has one, nothing otherwise; only while haptics are switched on. Pulses are counted.
#include "startup/Ruvo_ServiceT.h"

class BoolAsset;

class Ruvo_Haptics : public Ruvo_ServiceT<Ruvo_Haptics> {
public:
    BoolAsset* enableHaptics = nullptr;

    static void Light();
    static void Medium();
    // Pulses asked for while haptics were on (played on a device or not).
    static int lightCount();
    static int mediumCount();

    void Init() override;
    void OnDisable() override;

private:
    static void Pulse(float strength, unsigned milliseconds, int& counter);
    void* device = nullptr;
};
