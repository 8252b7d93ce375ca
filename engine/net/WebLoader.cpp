#include "engine/net/WebLoader.h"

#include "engine/net/Http.h"

namespace engine {

WebLoader::WebLoader(const std::string& url, const TransferLimits& limits)
    : request(Http::Get(url, limits)) {}

// A loader that is dropped is abandoned, not cancelled: its transfer runs to its end in the
// client, like the loaders the game used to have.
WebLoader::~WebLoader() = default;

} // namespace engine
