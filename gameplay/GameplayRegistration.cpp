/*
 * Ties the kind name ListNoteDataAsset to the class of that name.
 */
#include "gameplay/GameplayRegistration.h"

#include "assets/AssetKinds.h"
#include "gameplay/ListNoteDataAsset.h"

void RegisterGameplay() {
    AssetKinds::Register<ListNoteDataAsset>("ListNoteDataAsset");
}
