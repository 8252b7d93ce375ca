#pragma once
// Registers the catalog's asset kinds: the song catalog, the chosen song and the player data.
void RegisterCatalog();
