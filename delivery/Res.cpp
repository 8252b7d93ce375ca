/*
 * Forms ids and the local folder path on first use, and keeps a resource's weak reference from
 * being replaced while its object lives.
 */
#include "delivery/Res.h"

#include <algorithm>
#include <optional>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Runtime.h"

namespace {
// Class-wide; a runtime reset forgets it.
struct ResState {
    std::optional<std::string> localFolder;
};
ResState state;
engine::ResetHook reset([] { state = {}; });
} // namespace

const std::string& Res::id() {
    // Later changes to name or version leave a formed id alone: "song" at version 3 stays
    // "song.3".
    if (idValue.empty()) idValue = name + "." + std::to_string(version);
    return idValue;
}

bool Res::CanCache() const {
    if (!IsAlive()) return true;
    engine::Log::Warning("Weak References existed & alive - you may have tried to load multiple instances of "
                         "this asset at the same time!");
    return false;
}

const std::string& P::LocalFolder() {
    if (!state.localFolder) {
        std::string folder = (engine::Paths::DataDir() / CACHE_PATH).string();
        // Done before the ending is tested, so a closing '\' does not gain a second slash.
        std::replace(folder.begin(), folder.end(), '\\', '/');
        if (!folder.ends_with('/')) folder += '/';
        state.localFolder = std::move(folder);
    }
    return *state.localFolder;
}
