#pragma once
// Hands the back key (Escape) to the shared back-button lists once per release.
#include "engine/Component.h"

class BackButtonAsset;

class BackButtonMono : public engine::Component {
public:
    // Taken from the asset catalogue when left empty.
    BackButtonAsset* backButtonAsset = nullptr;

    void Awake() override;
    void Update() override;
};
