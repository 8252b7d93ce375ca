#pragma once
// What picking up a diamond does, whichever kind of diamond it is: the run's diamond count grows
// by `value`, the pick-up sound plays and the burst plays where the diamond lay.
#include <cstdint>
#include <glm/vec3.hpp>

#include "assets/IntAsset.h"

namespace engine {
class AudioSource;
class ParticleBurst;
} // namespace engine

void PlayDiamondPickup(IntAsset* count, int32_t value, engine::AudioSource* sound,
                       engine::ParticleBurst* burst, glm::vec3 where);
