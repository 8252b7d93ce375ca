/*
 * Applies each effect of a pick-up on its own, so a missing counter, sound or burst skips only its
 * part.
 */
#include "gameplay/DiamondPickup.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleBurst.h"

void PlayDiamondPickup(IntAsset* count, int32_t value, engine::AudioSource* sound,
                       engine::ParticleBurst* burst, glm::vec3 where) {
    if (count != nullptr)
        count->Value(count->Value() + value);
    else
        engine::Log::Warning("count diamond == null");
    if (sound != nullptr) sound->Play();
    if (burst != nullptr) {
        // Placed before Play, so the burst starts at the pick-up point.
        burst->transform().position(where);
        burst->Play();
    }
}
