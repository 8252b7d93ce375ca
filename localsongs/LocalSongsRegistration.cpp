/*
 * Ties the name "ListFileAsset" to its C++ type in AssetKinds.
 */
#include "localsongs/LocalSongsRegistration.h"

#include "assets/AssetKinds.h"
#include "localsongs/ListFileAsset.h"

void RegisterLocalSongs() {
    AssetKinds::Register<ListFileAsset>("ListFileAsset");
}
