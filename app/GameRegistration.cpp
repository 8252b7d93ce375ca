/*
 * Gathers the folder libraries' separate registration functions behind one call, run one after
 * another in the alphabetical order of the includes.
 */
#include "app/GameRegistration.h"

// One line per folder library that registers something; keep it a plain list.
#include "abtest/AbtestRegistration.h"
#include "assets/AssetsRegistration.h"
#include "audio/AudioRegistration.h"
#include "catalog/CatalogRegistration.h"
#include "delivery/DeliveryRegistration.h"
#include "device/DeviceRegistration.h"
#include "gameplay/GameplayRegistration.h"
#include "items/ItemsRegistration.h"
#include "localsongs/LocalSongsRegistration.h"
#include "screens/ScreensRegistration.h"
#include "visuals/VisualsRegistration.h"

// A new folder needs both its include above and its call here; with the include alone the program
// still compiles, but this function leaves that folder out.
void RegisterGame() {
    RegisterAbtest();
    RegisterAssets();
    RegisterAudio();
    RegisterCatalog();
    RegisterDelivery();
    RegisterDevice();
    RegisterGameplay();
    RegisterItems();
    RegisterLocalSongs();
    RegisterScreens();
    RegisterVisuals();
}
