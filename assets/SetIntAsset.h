#pragma once
// Scene component that writes a number into an integer asset from wired events (a tab index).
#include <cstdint>

#include "assets/IntAsset.h"
#include "engine/Component.h"

class SetIntAsset : public engine::Component {
public:
    IntAsset* target = nullptr;

    void SetValue(int32_t value) {
        if (target != nullptr) target->Value(value);
    }
};
