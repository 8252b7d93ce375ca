#include "assets/JsonText.h"

JsonText::TooDeep::TooDeep()
    : nlohmann::json::exception(
          101, "[json.exception.parse_error.101] parse error: nested more than 64 levels deep") {
    static_assert(MaxDepth == 64, "the message names the limit");
}

nlohmann::json JsonText::Parse(std::string_view text) {
    // The depth handed to the callback is the number of enclosing lists and objects.
    auto limit = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        if ((event == nlohmann::json::parse_event_t::object_start ||
             event == nlohmann::json::parse_event_t::array_start) &&
            depth >= MaxDepth)
            throw TooDeep();
        return true;
    };
    return nlohmann::json::parse(text.begin(), text.end(), limit);
}
