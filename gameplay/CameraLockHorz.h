#pragma once
// A marker on camera objects whose horizontal movement is locked by the scene; it does nothing
// itself and is kept so scenes that carry it still build.
#include "engine/Component.h"

class CameraLockHorz : public engine::Component {};
