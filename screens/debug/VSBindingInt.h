#pragma once
// Binds a multi-state display switch (a VisualState) to an IntAsset: while enabled the switch
// shows the asset's value as its state, and a change of state is written into the asset.
#include "engine/Component.h"

class IntAsset;
namespace engine {
class VisualState;
}

class VSBindingInt : public engine::Component {
public:
    engine::VisualState* state = nullptr;
    IntAsset* asset = nullptr;

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnStateChanged(int index);
};
