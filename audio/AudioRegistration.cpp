#include "audio/AudioRegistration.h"

#include "assets/AssetKinds.h"

void RegisterAudio() {
    // The music and sound players' kinds go here, one AssetKinds::Register<K>("K") line each.
}
