/*
 * Puts the asset's value on the switch before subscribing, so enabling does not write back into
 * the asset; with either pointer null, OnEnable does nothing.
 */
#include "screens/debug/VSBindingInt.h"

#include "assets/IntAsset.h"
#include "engine/VisualState.h"

void VSBindingInt::OnEnable() {
    if (state == nullptr || asset == nullptr) return;
    state->SetState(int(asset->Value()));
    state->onStateChanged.Remove(this, &VSBindingInt::OnStateChanged);
    state->onStateChanged.Add(this, &VSBindingInt::OnStateChanged);
}

void VSBindingInt::OnDisable() {
    if (state != nullptr) state->onStateChanged.Remove(this, &VSBindingInt::OnStateChanged);
}

void VSBindingInt::OnStateChanged(int index) {
    if (asset != nullptr) asset->Value(index);
}
