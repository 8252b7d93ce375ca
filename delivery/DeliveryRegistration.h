#pragma once
// Registers the delivery folder's asset kinds (called by RegisterGame before the catalogue loads).

void RegisterDelivery();
