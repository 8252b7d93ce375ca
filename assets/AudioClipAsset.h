#pragma once
// A shared reference to a loaded audio clip (the song being played, a sound effect). A clip has
// no text form; it starts empty on every run and is set by the code that loads it.
#include <memory>

#include "assets/AssetT.h"

namespace engine {
class AudioClip;
}

class AudioClipAsset : public AssetT<std::shared_ptr<const engine::AudioClip>> {
public:
    using AssetT::AssetT;

    // Starts empty and never connects a parent: a clip is never part of a composite asset.
    void Init() override {
        _inited = true;
        Value(nullptr);
    }
    // Another clip asset hands over its clip.
    void FromOtherAsset(Asset& other) override {
        if (auto* clip = dynamic_cast<AudioClipAsset*>(&other))
            Value(clip->Value());
        else
            AssetT::FromOtherAsset(other);
    }
};
