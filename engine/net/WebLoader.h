#pragma once
// The legacy web loader: the same HTTP client behind the small interface older game code was
// written against (done flag, progress, one error text, body as bytes or text). An answer with an
// HTTP status of 400 or more counts as an error, so an error page is never taken for content.
#include <memory>
#include <string>
#include <string_view>

#include "engine/net/HttpRequest.h"

namespace engine {

class WebLoader {
public:
    explicit WebLoader(const std::string& url, const TransferLimits& limits = TransferLimits::FromSettings());
    ~WebLoader();
    WebLoader(const WebLoader&) = delete;
    WebLoader& operator=(const WebLoader&) = delete;

    const std::string& url() const { return request->url(); }
    bool isDone() const { return request->done(); }
    float progress() const { return request->progress(); }
    // Empty unless the transfer failed.
    const std::string& error() const { return request->error(); }
    // Whether the finished body is known to be whole (see HttpRequest::bodyEndKnown).
    bool bodyEndKnown() const { return request->bodyEndKnown(); }
    const std::vector<std::uint8_t>& bytes() const { return request->bytes(); }
    std::vector<std::uint8_t> TakeBytes() { return request->TakeBytes(); }
    std::string_view text() const { return request->text(); }
    // Stops the transfer now instead of letting it run to its end.
    void Dispose() { request->Abort(); }

private:
    std::shared_ptr<HttpRequest> request;
};

} // namespace engine
