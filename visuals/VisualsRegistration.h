#pragma once
// Registers the quality presets' asset kinds.
void RegisterVisuals();
