/*
 * Scales and offsets shared float values into a transform's position each frame.
 */
#include "gameplay/SetPosition.h"

#include "engine/Transform.h"

void SetPosition::Start() {
    if (target == nullptr) target = &transform();
    pos = local ? target->localPosition() : target->position();
}

void SetPosition::LateUpdate() {
    if (target == nullptr) return;
    // With offset 2, multiplier 0.5 and value 10 the axis stands at 7; without an asset it keeps
    // the coordinate Start read.
    if (x != nullptr) pos.x = offsetX.Value() + x->Value() * multiplierX.Value();
    if (y != nullptr) pos.y = offsetY.Value() + y->Value() * multiplierY.Value();
    if (z != nullptr) pos.z = offsetZ.Value() + z->Value() * multiplierZ.Value();
    if (local)
        target->localPosition(pos);
    else
        target->position(pos);
}
