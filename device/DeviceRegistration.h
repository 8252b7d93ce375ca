#pragma once
// Registers the device folder's asset kinds.
void RegisterDevice();
