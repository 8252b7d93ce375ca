#pragma once
// Simple particle bursts: Play() throws `count` particles from the object's position in a cone
// around `direction` (spreadAngle 180: every way), each with its own speed and life, pulled by
// gravity, fading from startColor to endColor and from startSize to endSize. A particle's state
// is a function of its age, so nothing runs per frame: the renderer evaluates the bursts that
// are still alive when it draws (skipped when RenderSettings::particles is off). Bursts age in
// game time, so a paused game freezes them.
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {

class ParticleBurst : public Component {
public:
    int count = 16;
    float speed = 3.0f;
    float speedSpread = 0.5f;              // each particle's speed is speed * (1 +- speedSpread)
    float lifetime = 0.6f;                 // seconds
    float lifetimeSpread = 0.3f;           // fraction, as speedSpread
    glm::vec3 direction{0.0f, 1.0f, 0.0f}; // world direction of the cone's axis
    float spreadAngle = 60.0f;             // half-angle of the cone, degrees
    glm::vec3 gravity{0.0f, -6.0f, 0.0f};
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float startSize = 0.15f; // world units
    float endSize = 0.0f;
    std::string sprite; // empty: a soft round dot
    bool playOnEnable = false;

    // A burst of `count` particles at the object's current position.
    void Play() { Emit(count); }
    void Emit(int particles);
    void Clear();
    // Particles alive now (game time).
    int aliveCount() const;

    struct Particle {
        glm::vec3 position;
        glm::vec4 color;
        float size;
    };
    // Appends the particles alive at game time `now`.
    void Sample(double now, std::vector<Particle>& out) const;

    void OnEnable() override;
    void OnDisable() override;
    static const std::vector<ParticleBurst*>& All();

private:
    struct Burst {
        glm::vec3 origin;
        double startTime;
        std::uint32_t seed;
        int count;
    };
    float ParticleLife(std::uint32_t seed, int index) const;
    void DropFinished(double now);
    std::vector<Burst> bursts;
};

} // namespace engine
