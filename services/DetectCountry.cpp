#include "services/DetectCountry.h"

#include <cctype>
#include <cstdlib>
#include <mutex>

#include "assets/ConfigAsset.h"
#include "engine/Runtime.h"

namespace {

// Asked from the start-up sequence and from configuration code, possibly on an SDK thread.
std::mutex countryMutex;
std::string country;
engine::ResetHook resetCountry([] {
    std::lock_guard lock(countryMutex);
    country.clear();
});

// The locale that decides message language: the first of these that is set and not empty.
std::string_view DeviceLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

} // namespace

std::string DetectCountry::CountryOfLocale(std::string_view locale) {
    size_t end = locale.find_first_of(".@");
    if (end != std::string_view::npos) locale = locale.substr(0, end);
    size_t underscore = locale.find('_');
    if (underscore == std::string_view::npos) return {};
    std::string_view territory = locale.substr(underscore + 1);
    // Two letters (ISO 3166) or three digits (a UN region such as es_419).
    bool letters = territory.size() == 2 && std::isalpha(static_cast<unsigned char>(territory[0])) &&
                   std::isalpha(static_cast<unsigned char>(territory[1]));
    bool region = territory.size() == 3 && std::isdigit(static_cast<unsigned char>(territory[0])) &&
                  std::isdigit(static_cast<unsigned char>(territory[1])) &&
                  std::isdigit(static_cast<unsigned char>(territory[2]));
    if (!letters && !region) return {};
    std::string code;
    for (char c : territory)
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return code;
}

std::string DetectCountry::GetPhoneCountry() {
    std::lock_guard lock(countryMutex);
    if (country.empty()) country = CountryOfLocale(DeviceLocale());
    return country;
}

std::string DetectCountry::Country() {
    std::lock_guard lock(countryMutex);
    return country;
}

bool DetectCountry::Install() {
    ConfigAsset::SetCountrySource([] {
        std::string code = GetPhoneCountry();
        return code.empty() ? std::string(DEFAULT_COUNTRY) : code;
    });
    return true;
}
