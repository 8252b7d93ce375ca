#include "gameplay/CameraFollow.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/Time.h"
#include "startup/Async.h"

float CameraFollow::HeightFactor(float y) const {
    if (y < minH) return factor_y.Value();
    // With minH 2, a ball at y 4.5 gives t 0.5 and a factor of 0.55, so 2.475 of its height
    // counts.
    const float t = std::clamp((y - minH) / 5.0f, 0.0f, 1.0f);
    return 0.1f + (1.0f - 0.1f) * t;
}

void CameraFollow::OnEnable() {
    if (state != nullptr) state->AddListener(this, &CameraFollow::OnChangeState);
    ScheduleForceUpdate();
}

void CameraFollow::OnDisable() {
    if (state != nullptr) state->RemoveListener(this, &CameraFollow::OnChangeState);
}

void CameraFollow::OnChangeState(GameState value) {
    // The wait for the revive touch puts the ball back on its platform, far from where it fell:
    // the camera is put on it there too, instead of sweeping over from the fall.
    if (value == GameState::Tutorial || value == GameState::Revive || value == GameState::WaitForRevive)
        ScheduleForceUpdate();
}

void CameraFollow::ScheduleForceUpdate() {
    // The camera may be gone when the delayed call runs, so the lambda holds a Ref and tests it.
    engine::Ref<CameraFollow> self(this);
    Async::Call([self] {
        if (CameraFollow* camera = self.get()) camera->ForceUpdateFollow();
    });
}

void CameraFollow::ForceUpdateFollow() {
    engine::GameObject* ball = player.get();
    if (ball == nullptr || gameObject().isDestroying()) return;
    const glm::vec3 b = ball->transform().position();
    transform().position(glm::vec3(factor_x.Value() * b.x + offset_x.Value(),
                                   factor_y.Value() * b.y + offset_y.Value() + offset_y2.Value(),
                                   factor_z.Value() * b.z + offset_z.Value()));
    if (!lockRotation) LookAtPlayer(b);
}

void CameraFollow::LateUpdate() {
    if (!follow) return;
    engine::GameObject* ball = player.get();
    if (ball == nullptr) return;
    engine::Transform& camera = transform();
    const glm::vec3 b = ball->transform().position();
    const glm::vec3 present = camera.position();
    const glm::vec3 target(ignoreX ? present.x : factor_x.Value() * b.x + offset_x.Value(),
                           ignoreY ? present.y
                                   : HeightFactor(b.y) * b.y + offset_y.Value() + offset_y2.Value(),
                           factor_z.Value() * b.z + offset_z.Value());
    const float dt = engine::Time::deltaTime();
    // At easing 5 and dt 0.02 this covers a tenth of the gap; the clamp stops frames longer than
    // 0.2 s from overshooting.
    camera.position(glm::mix(present, target, std::clamp(follow_easing.Value() * dt, 0.0f, 1.0f)));
    if (lockRotation) return;
    // LookAtPlayer turns the camera fully, from its new position, so the old rotation is saved
    // first as the start of the blend. If it returns early, both ends are equal and nothing turns.
    const glm::quat before = camera.localRotation();
    LookAtPlayer(b);
    const glm::quat look = camera.localRotation();
    camera.localRotation(glm::slerp(before, look, std::clamp(rotate_easing.Value() * dt, 0.0f, 1.0f)));
}

void CameraFollow::LookAtPlayer(const glm::vec3& ball) {
    const glm::vec3 direction = ball - transform().position();
    const float length = glm::length(direction);
    if (length < 1e-6f) return;
    const glm::vec3 forward = direction / length;
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    // Straight above or below the ball there is no "up" to keep: leave the rotation as it is.
    if (std::abs(glm::dot(forward, up)) > 0.9999f) return;
    // Forward is +z: the camera's z axis points at the ball, its y axis stays upward.
    transform().rotation(glm::quatLookAtLH(forward, up));
}
