#pragma once
// A debug hook component for the case-based tests; drawing again is left to the debug panel.
#include "engine/Component.h"

class AB_TestAB : public engine::Component {
public:
    void Randomize() {}
};
