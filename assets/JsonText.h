#pragma once
// The one reader of JSON text that comes from outside or from disk (downloaded tables, stored
// records, authoring files): the library's reader with a limit on nesting. The reader itself
// copes with any depth, but every later walk over the value (converting it to a record, writing
// it out for a message, destroying it) takes a stack frame per level, so a text of 70,000 `[`
// would end the game. Refusals are nlohmann::json::exception, as for any text it cannot read.
#include <nlohmann/json.hpp>
#include <string_view>

class JsonText {
public:
    // Lists and objects inside one another, counting the outermost: more is refused. Every
    // table and record of the game nests a handful of levels.
    static constexpr int MaxDepth = 64;

    class TooDeep : public nlohmann::json::exception {
    public:
        TooDeep();
    };

    // Throws nlohmann::json::exception on text that is not JSON or nests too deeply.
    static nlohmann::json Parse(std::string_view text);
};
