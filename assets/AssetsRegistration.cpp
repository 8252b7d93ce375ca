/*
 * Binds kind names to the asset classes that implement them, so that code holding only a name can
 * reach the class. RegisterAssets makes one AssetKinds::Register call per kind, with the class as
 * template argument and its name as text. The includes above it supply the class definitions those
 * calls need.
 */
#include "assets/AssetsRegistration.h"

#include "assets/AssetKinds.h"
#include "assets/AudioClipAsset.h"
#include "assets/BoolAsset.h"
#include "assets/Color2Asset.h"
#include "assets/Color2CollectionAsset.h"
#include "assets/ColorAsset.h"
#include "assets/ColorCollectionAsset.h"
#include "assets/ConfigAsset.h"
#include "assets/ConfigGroup.h"
#include "assets/EventAsset.h"
#include "assets/FileAsset.h"
#include "assets/FloatAsset.h"
#include "assets/FloatClampAsset.h"
#include "assets/FloatCollectionAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "assets/ListColorAsset.h"
#include "assets/ListFloatAsset.h"
#include "assets/ListIntAsset.h"
#include "assets/ListStringAsset.h"
#include "assets/LoaderStateAsset.h"
#include "assets/PopupStateAsset.h"
#include "assets/SessionAsset.h"
#include "assets/StringAsset.h"
#include "assets/Vector2Asset.h"
#include "assets/Vector3Asset.h"

// Each name is spelled exactly like its class, but the compiler does not compare the two: a
// misspelled text still builds and registers the class under the wrong name. A new kind in this
// folder needs its header included above and a line here.
void RegisterAssets() {
    AssetKinds::Register<AudioClipAsset>("AudioClipAsset");
    AssetKinds::Register<BoolAsset>("BoolAsset");
    AssetKinds::Register<Color2Asset>("Color2Asset");
    AssetKinds::Register<Color2CollectionAsset>("Color2CollectionAsset");
    AssetKinds::Register<ColorAsset>("ColorAsset");
    AssetKinds::Register<ColorCollectionAsset>("ColorCollectionAsset");
    AssetKinds::Register<ConfigAsset>("ConfigAsset");
    AssetKinds::Register<ConfigGroup>("ConfigGroup");
    AssetKinds::Register<EventAsset>("EventAsset");
    AssetKinds::Register<FileAsset>("FileAsset");
    AssetKinds::Register<FloatAsset>("FloatAsset");
    AssetKinds::Register<FloatClampAsset>("FloatClampAsset");
    AssetKinds::Register<FloatCollectionAsset>("FloatCollectionAsset");
    AssetKinds::Register<GameStateAsset>("GameStateAsset");
    AssetKinds::Register<IntAsset>("IntAsset");
    AssetKinds::Register<ListColorAsset>("ListColorAsset");
    AssetKinds::Register<ListFloatAsset>("ListFloatAsset");
    AssetKinds::Register<ListIntAsset>("ListIntAsset");
    AssetKinds::Register<ListStringAsset>("ListStringAsset");
    AssetKinds::Register<LoaderStateAsset>("LoaderStateAsset");
    // LoaderInfo and LoaderAsset have no include named after them, so their declarations arrive
    // through one of the headers above; keep that in mind when removing an include.
    AssetKinds::Register<LoaderInfo>("LoaderInfo");
    AssetKinds::Register<LoaderAsset>("LoaderAsset");
    AssetKinds::Register<PopupStateAsset>("PopupStateAsset");
    AssetKinds::Register<SessionAsset>("SessionAsset");
    AssetKinds::Register<StringAsset>("StringAsset");
    AssetKinds::Register<Vector2Asset>("Vector2Asset");
    AssetKinds::Register<Vector3Asset>("Vector3Asset");
}
