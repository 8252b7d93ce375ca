/*
 * Switches the emitter between two looks, testing the beat once per frame so colour and size
 * agree.
 */
#include "visuals/SpectrumPartStartColor.h"

#include "engine/render/ParticleBurst.h"
#include "visuals/SpectrumKernel.h"

void SpectrumPartStartColor::Update() {
    if (!partEmitter) return;
    const bool beat = SpectrumKernel::IsBeat(audioChannel, audioSensibility);
    partEmitter->startColor = beat ? beatColor : normalColor;
    partEmitter->startSize = beat ? 2.0f : 1.0f;
}
