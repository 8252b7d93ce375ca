#pragma once
// One display for the whole test binary: SDL keeps its connection to the display once a window
// has opened, so the display must outlive every test (it stops when the process ends).
#include "engine/platform/VirtualDisplay.h"

inline engine::VirtualDisplay& TestDisplay() {
    static engine::VirtualDisplay display;
    return display;
}
