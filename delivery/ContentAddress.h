#pragma once
// Addresses of the game's content are written against the content host: "{content.host}" and
// "{content.fallbackHost}" in a table or an asset stand for the settings of those names (from
// resources/settings.json or ORBALO_CONTENT_HOST, ORBALO_CONTENT_FALLBACKHOST), so one setting
// moves the whole game to another host. Only these two settings are filled in: an address
// from a downloaded table must never be able to carry another setting (a key, a pass phrase)
// out to a server.
#include <string>
#include <string_view>

class ContentAddress {
public:
    static constexpr std::string_view HostPlaceholder = "{content.host}";
    static constexpr std::string_view FallbackHostPlaceholder = "{content.fallbackHost}";

    // `address` with each placeholder replaced by its setting (without a trailing "/"). A
    // placeholder whose setting is missing is left as written, so the transfer fails with a
    // clear error instead of going to some other address.
    static std::string Resolve(std::string_view address);
};
