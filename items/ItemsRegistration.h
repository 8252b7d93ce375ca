#pragma once
// Registers the shop-item and theme asset kinds and the built-in theme templates.
void RegisterItems();
