/*
 * Ties the kind name "EmbedCollection" to the class that loads it.
 */
#include "delivery/DeliveryRegistration.h"

#include "assets/AssetKinds.h"
#include "delivery/EmbedCollection.h"

void RegisterDelivery() {
    AssetKinds::Register<EmbedCollection>("EmbedCollection");
}
