#pragma once
// Shows an integer asset (the run's score) on the Text3D of its object, from enabling on.
#include <cstdint>

#include "engine/Component.h"

class IntAsset;
class Text3D;

class ScoreText3D : public engine::Component {
public:
    IntAsset* score = nullptr;
    Text3D* text = nullptr;

    void Start() override { Listen(); }
    void OnEnable() override { Listen(); }
    void OnDisable() override;

private:
    void Listen();
    void Show(int32_t value);
    IntAsset* listening = nullptr;
};
