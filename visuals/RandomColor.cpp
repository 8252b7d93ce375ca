/*
 * Follows the platform count through an asset's change notifications and, at each positive
 * multiple of 20, writes a random index into the colour collection.
 */
#include "visuals/RandomColor.h"

#include "assets/AssetRandom.h"
#include "assets/Color2CollectionAsset.h"
#include "assets/IntAsset.h"

void RandomColor::Start() {
    if (backgroundColors) backgroundColors->Bind();
    Listen();
}

void RandomColor::OnEnable() {
    Listen();
}

// From OnEnable and again from Start, so fields set right after AddComponent are followed.
void RandomColor::Listen() {
    // Prevents a double subscription when OnEnable and Start both see the same asset.
    if (listening == currentNote) return;
    if (listening) listening->RemoveListener(this, &RandomColor::OnNote);
    listening = currentNote;
    if (listening) listening->AddListener(this, &RandomColor::OnNote);
}

void RandomColor::OnDisable() {
    if (listening) listening->RemoveListener(this, &RandomColor::OnNote);
    listening = nullptr;
}

void RandomColor::OnNote(int32_t note) {
    if (note > 0 && note % kPlatformsPerColour == 0) Randomize();
}

void RandomColor::Randomize() {
    if (!backgroundColors || !backgroundColors->selectedIndex || backgroundColors->Count() == 0) return;
    // The remainder keeps the index in range: a draw of 7312 among 6 pairs selects 4.
    const auto k = static_cast<int32_t>(AssetRandom::Below(10000));
    backgroundColors->selectedIndex->Value(k % backgroundColors->Count());
}
