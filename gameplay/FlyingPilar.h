#pragma once
// The floating body shown in place of the ground platform for a flying note.
#include "engine/Component.h"

class BoolAsset;
namespace engine {
class Transform;
class VisualState;
} // namespace engine

class FlyingPilar : public engine::Component {
public:
    engine::Transform* pilar = nullptr;
    engine::GameObject* eff = nullptr; // the burst when passed (shown while it plays)
    BoolAsset* enableFLyingView = nullptr;
    engine::VisualState* enableFlyingState = nullptr;

    void Reset();
    void PlayEffect();
};
