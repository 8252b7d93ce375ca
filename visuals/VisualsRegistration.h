#pragma once
// Registers the visuals' asset kinds (quality presets, channel-wise colours).
void RegisterVisuals();
