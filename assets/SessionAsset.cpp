#include "assets/SessionAsset.h"

#include "engine/Prefs.h"

namespace {
const char* const sessionKey = "SEGMENT_SESSION";
}

void SessionAsset::Init() {
    IntAsset::Init();
    int32_t session = engine::Prefs::GetInt(sessionKey, 0) + 1;
    // Straight into the stored value: counting a run is not a change anyone listens for.
    _value = session;
    engine::Log::Info("Set session " + std::to_string(session));
    engine::Prefs::SetInt(sessionKey, session);
    engine::Prefs::Save();
}
