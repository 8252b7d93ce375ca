/*
 * Swaps the floating body for its burst while the flying view is on; Reset shows the body again
 * and selects state 1 or 0.
 */
#include "gameplay/FlyingPilar.h"

#include "assets/BoolAsset.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/VisualState.h"

void FlyingPilar::Reset() {
    if (pilar) pilar->gameObject().SetActive(true);
    if (enableFlyingState) enableFlyingState->SetState(ValueOf(enableFLyingView) ? 1 : 0);
}

void FlyingPilar::PlayEffect() {
    if (!ValueOf(enableFLyingView)) return;
    engine::Log::Debug("Play effect");
    if (pilar) pilar->gameObject().SetActive(false);
    if (eff) eff->SetActive(true);
}
