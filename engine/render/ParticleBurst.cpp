/*
 * Turns emitted bursts into particles without storing any particle. Emit records an origin, a
 * start time, a seed and a count; Sample and aliveCount rebuild each particle from the seed, its
 * index and the time passed. Both take a particle's end from ParticleLife. Speeds, colours and
 * lifetimes are read at sampling time, so changing a field also alters bursts already in flight.
 */
#include "engine/render/ParticleBurst.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/render/RenderList.h"

namespace engine {

namespace {

// A small hash: the same burst seed and particle index always give the same particle.
float Random01(std::uint32_t seed, std::uint32_t index, std::uint32_t channel) {
    // The channel separates a particle's draws: 0 and 1 aim it, 2 sets its speed, 3 its life.
    std::uint32_t x = seed ^ (index * 0x9E3779B9u) ^ (channel * 0x85EBCA6Bu);
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    // 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(x >> 8) / static_cast<float>(1u << 24);
}

std::uint32_t nextSeed = 0x1234567u;

// Any unit vector perpendicular to `axis`.
glm::vec3 Perpendicular(const glm::vec3& axis) {
    // A nearly vertical axis would make the cross product with up vanish, so it is crossed with x
    // instead.
    glm::vec3 other = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    return glm::normalize(glm::cross(axis, other));
}

} // namespace

float ParticleBurst::ParticleLife(std::uint32_t seed, int index) const {
    // With the defaults, lives run from 0.6 * 0.7 = 0.42 s up to 0.6 * 1.3 = 0.78 s; the floor
    // below keeps age / life finite in Sample.
    float spread = (Random01(seed, static_cast<std::uint32_t>(index), 3) * 2.0f - 1.0f) * lifetimeSpread;
    return std::max(lifetime * (1.0f + spread), 1e-3f);
}

void ParticleBurst::Emit(int particles) {
    if (particles <= 0) return;
    double now = Time::timeAsDouble();
    DropFinished(now);
    nextSeed = nextSeed * 1664525u + 1013904223u;
    bursts.push_back({transform().position(), now, nextSeed, particles});
}

void ParticleBurst::Clear() {
    bursts.clear();
}

void ParticleBurst::DropFinished(double now) {
    // The upper end of the spread, 0.78 s by default; abs covers a negative spread.
    float longest = lifetime * (1.0f + std::abs(lifetimeSpread));
    std::erase_if(bursts, [&](const Burst& b) { return now - b.startTime > longest; });
}

int ParticleBurst::aliveCount() const {
    double now = Time::timeAsDouble();
    int alive = 0;
    for (const Burst& b : bursts)
        for (int i = 0; i < b.count; ++i)
            if (now - b.startTime < ParticleLife(b.seed, i)) ++alive;
    return alive;
}

void ParticleBurst::Sample(double now, std::vector<Particle>& out) const {
    glm::vec3 axis = glm::length(direction) > 1e-6f ? glm::normalize(direction) : glm::vec3(0, 1, 0);
    glm::vec3 side = Perpendicular(axis), side2 = glm::cross(axis, side);
    // 60 degrees gives 0.5, so cosTheta lies between 0.5 and 1; 180 gives -1, the whole sphere.
    float cosSpread = std::cos(glm::radians(std::clamp(spreadAngle, 0.0f, 180.0f)));
    for (const Burst& b : bursts) {
        auto age = static_cast<float>(now - b.startTime);
        if (age < 0.0f) continue;
        for (int i = 0; i < b.count; ++i) {
            float life = ParticleLife(b.seed, i);
            if (age >= life) continue;
            auto index = static_cast<std::uint32_t>(i);
            // Uniform over the spherical cap around the axis.
            float cosTheta = 1.0f - Random01(b.seed, index, 0) * (1.0f - cosSpread);
            // Rounding could push the difference below zero, and the square root would be NaN.
            float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
            float phi = Random01(b.seed, index, 1) * glm::two_pi<float>();
            glm::vec3 dir = axis * cosTheta + (side * std::cos(phi) + side2 * std::sin(phi)) * sinTheta;
            float v = speed * (1.0f + (Random01(b.seed, index, 2) * 2.0f - 1.0f) * speedSpread);
            float k = age / life;
            out.push_back({b.origin + dir * v * age + 0.5f * gravity * age * age,
                           glm::mix(startColor, endColor, k), glm::mix(startSize, endSize, k)});
        }
    }
}

void ParticleBurst::OnEnable() {
    RenderList<ParticleBurst>::Add(this);
    if (playOnEnable) Play();
}
void ParticleBurst::OnDisable() {
    RenderList<ParticleBurst>::Remove(this);
    // Bursts from before a disable must not reappear on enabling.
    bursts.clear();
}
const std::vector<ParticleBurst*>& ParticleBurst::All() {
    return RenderList<ParticleBurst>::All();
}

} // namespace engine
