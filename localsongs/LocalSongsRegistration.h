#pragma once
// Registers the local songs' asset kinds.
void RegisterLocalSongs();
