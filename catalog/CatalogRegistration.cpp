/*
 * Ties three catalog asset classes to the kind names they are registered under, each spelled
 * exactly like its class.
 */
#include "catalog/CatalogRegistration.h"

#include "assets/AssetKinds.h"
#include "catalog/ListSongCardAsset.h"
#include "catalog/PlayerDataAsset.h"
#include "catalog/SongCardAsset.h"

void RegisterCatalog() {
    AssetKinds::Register<ListSongCardAsset>("ListSongCardAsset");
    AssetKinds::Register<SongCardAsset>("SongCardAsset");
    AssetKinds::Register<PlayerDataAsset>("PlayerDataAsset");
}
