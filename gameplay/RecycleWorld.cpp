/*
 * Places the object at index times size, in local space.
 */
#include "gameplay/RecycleWorld.h"

#include "engine/Transform.h"

void RecycleWorld::Reset(int index) {
    transform().localPosition(static_cast<float>(index) * size);
}
