#pragma once
// Registers the audio folder's asset kinds (called by RegisterGame before the catalogue loads).

void RegisterAudio();
