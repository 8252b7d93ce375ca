/*
 * Sets the emitter's speed and restarts a scale tween each frame, once a kernel has sized the
 * spectrum array.
 */
#include "visuals/SpectrumPartVelZ.h"

#include <glm/vec3.hpp>

#include "engine/Transform.h"
#include "engine/render/ParticleBurst.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "visuals/SpectrumKernel.h"

void SpectrumPartVelZ::Update() {
    if (SpectrumKernel::spects().empty() || !partEmitter) return;
    partEmitter->speed = particleVelocity;
    if (!scaleObject) return;
    scaleObject->localScale(glm::vec3(scaleTo));
    // The previous frame's tween goes first, or it would compete with the new one.
    engine::Tweens::Kill(*scaleObject);
    engine::Tweens::Scale(*scaleObject, scaleFrom, scaleDuration).SetEase(engine::Ease::Linear);
}
