#pragma once
// The engine's HTTP client: GET requests on libcurl's multi interface, advanced once per frame
// from the main thread so that no frame ever waits on the network. Follows redirects (http and
// https only), verifies certificates for https, reads file:// addresses, and gives up connecting
// after the "http.connectTimeoutSeconds" setting so an unreachable host fails fast. Each
// transfer has its limits (body size, low speed); a transfer past one ends as a network error.
#include <cstddef>
#include <memory>
#include <string>

#include "engine/net/HttpRequest.h"

namespace engine {

class Http {
public:
    // Starts a GET of `url`. A file:// address is followed by a plain path (spaces and all). The transfer is
    // kept running until it ends even when the caller drops its handle.
    static std::shared_ptr<HttpRequest> Get(const std::string& url,
                                            const TransferLimits& limits = TransferLimits::FromSettings());
    // Advances every running transfer by whatever the network has ready, without waiting.
    // Called once per frame by the frame loop.
    static void Update();
    // Number of transfers still running.
    static std::size_t ActiveCount();
    // Ends every running transfer as aborted (also done on a runtime reset).
    static void AbortAll();

private:
    static size_t Receive(char* data, size_t size, size_t count, void* user);
};

} // namespace engine
