/*
 * Fills the two host placeholders of an address, one after the other, from the settings. A setting
 * is read only when its placeholder occurs in the text.
 */
#include "delivery/ContentAddress.h"

#include <optional>

#include "engine/Settings.h"

namespace {

void ReplaceEvery(std::string& text, std::string_view placeholder, std::string_view settingKey) {
    size_t at = text.find(placeholder);
    if (at == std::string::npos) return;
    std::optional<std::string> host = engine::Settings::Get(settingKey);
    if (!host) return;
    while (!host->empty() && host->back() == '/')
        host->pop_back();
    // The search resumes behind the inserted host, so a host that contained the placeholder itself
    // could not make this loop endless.
    for (; at != std::string::npos; at = text.find(placeholder, at + host->size()))
        text.replace(at, placeholder.size(), *host);
}

} // namespace

std::string ContentAddress::Resolve(std::string_view address) {
    std::string resolved(address);
    ReplaceEvery(resolved, HostPlaceholder, "content.host");
    ReplaceEvery(resolved, FallbackHostPlaceholder, "content.fallbackHost");
    return resolved;
}
