#pragma once
// A new background pair every 20 platforms: at platform 20, 40, 60 … (never at 0) the colour
// collection selects a random pair (the same one may come again), which Colorize then eases to.
#include <cstdint>

#include "engine/Component.h"

class Color2CollectionAsset;
class IntAsset;

class RandomColor : public engine::Component {
public:
    static constexpr int kPlatformsPerColour = 20;

    IntAsset* currentNote = nullptr;
    Color2CollectionAsset* backgroundColors = nullptr;
    int32_t nColors = 0;

    void Randomize();
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Listen();
    void OnNote(int32_t note);
    IntAsset* listening = nullptr;
};
