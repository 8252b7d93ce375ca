/*
 * Parses doubles strictly and makes type names readable, each with a fallback for input it cannot
 * handle: no result, or the name unchanged.
 */
#include "assets/Ruvo_Helper.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

std::optional<double> Ruvo_Helper::ParseDouble(std::string_view text) {
    text = XReader::Trim(text);
    // from_chars rejects a leading '+', so "+5" becomes "5", while "+-5" is left alone and fails.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters fail the parse: "1.5x" gives no result, not 1.5.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string Ruvo_Helper::Demangle(const char* name) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence the free deleter.
    std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                         &std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}
