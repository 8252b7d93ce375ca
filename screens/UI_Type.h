#pragma once
// Whether a back-key handler belongs to a screen or to a popup: popups get the key first.
#include <cstdint>

enum class UI_Type : int32_t { Screen = 0, Popup = 1 };
