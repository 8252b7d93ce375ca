#pragma once
// The record of an object handed out by PrefabPool: the object, who took it (only that owner may
// give it back) and its pool.
#include <cstdint>

#include "engine/GameObject.h"
#include "engine/Object.h"

class APool;

struct GOInfo {
    engine::Ref<engine::GameObject> go;
    // Any object (a component, an asset) or none; compared by address only.
    const void* owner = nullptr;
    APool* pool = nullptr;
    // Hand-out order, so that returning many objects at once is repeatable.
    uint64_t serial = 0;
};
