#pragma once
// Registers the assets folder's asset kinds (called by RegisterGame before the catalogue loads).

void RegisterAssets();
