#pragma once
// Registers the gameplay folder's asset kinds (called by RegisterGame before the catalogue loads).

void RegisterGameplay();
