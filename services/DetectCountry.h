#pragma once
// The device's country code, which picks country-specific configuration values. On the desktop
// it comes from the locale (LC_ALL, then LC_MESSAGES, then LANG): de_AT.UTF-8 gives "at".
#include <string>
#include <string_view>

class DetectCountry {
public:
    // The key of the fallback entry in country-specific configuration.
    static constexpr std::string_view DEFAULT_COUNTRY = "default";

    // The lower-case country code, looked up on first use and kept; a locale without a country
    // gives an empty code and is looked up again on the next call.
    static std::string GetPhoneCountry();
    static std::string Country();

    // The country part of a locale name (language[_territory][.codeset][@modifier]), lower case;
    // empty when the name has none or it is not a country code.
    static std::string CountryOfLocale(std::string_view locale);

    // Makes remote configuration pick values for this device's country.
    static bool Install();
};

// Every program that includes this header resolves country-specific configuration by the locale.
inline const bool detectCountryInstalled = DetectCountry::Install();
