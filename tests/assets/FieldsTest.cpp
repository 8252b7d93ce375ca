// Field tables: the JSON form of records and enumerations, and the text setters readers use.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "assets/Fields.h"
#include "assets/GameState.h"

namespace {

// The defaults are chosen to be noticed: a name still reading "nobody" shows that a missing key
// leaves its field alone.
struct ScoreRow {
    std::string name = "nobody";
    int32_t score = 0;
    std::vector<int32_t> stars;
    GameState state = GameState::Menu;
};
ORBALO_FIELDS(ScoreRow, name, score, stars, state)

TEST(FieldsTest, RecordsTravelByFieldName) {
    ScoreRow row{"Ada", 12, {1, 3}, GameState::Shop};
    nlohmann::json j = row;
    EXPECT_EQ(j.dump(), R"({"name":"Ada","score":12,"stars":[1,3],"state":"Shop"})");

    // The unknown key is ignored, and an enumeration may arrive as its number as well as its name:
    // 4 reads as Play.
    auto partial = nlohmann::json::parse(R"({"score": 5, "extra": true, "state": 4})").get<ScoreRow>();
    EXPECT_EQ(partial.name, "nobody");
    EXPECT_EQ(partial.score, 5);
    EXPECT_EQ(partial.state, GameState::Play);

    // Whole numbers a field cannot hold are refused, not wrapped or left undefined (the fuzz
    // target of player records found 4e68 in an int field).
    for (const char* bad : {R"({"score": "many"})", R"({"state": "Nowhere"})", "[1]", "null",
                            R"({"score": 4e68})", R"({"score": 4294967301})", R"({"score": -2147483649})",
                            R"({"stars": [1, 1e300]})", R"({"score": 2147483648.0})"})
        EXPECT_ANY_THROW(nlohmann::json::parse(bad).get<ScoreRow>()) << bad;
    // Both ends of the 32-bit range are accepted, and so is 3.0, because it is whole. The refused
    // 4294967301 is 2^32 + 5 and would have wrapped to 5.
    EXPECT_EQ(
        nlohmann::json::parse(R"({"score": -2147483648, "stars": [2147483647, 3.0]})").get<ScoreRow>().stars,
        (std::vector<int32_t>{2147483647, 3}));
}

// The names come back in the order given to ORBALO_FIELDS.
TEST(FieldsTest, SettersVisitEveryFieldByName) {
    EXPECT_EQ(Fields::Names<ScoreRow>(), (std::vector<std::string_view>{"name", "score", "stars", "state"}));
    ScoreRow row;
    std::vector<std::string> visited;
    auto setters = Fields::Setters<ScoreRow>([&](auto& field, std::string_view text) {
        using F = std::decay_t<decltype(field)>;
        // The lambda is compiled once for each field type, so the branches must be chosen at
        // compile time: std::stoi could not be assigned to the vector or the enumeration.
        if constexpr (std::is_same_v<F, std::string>)
            field = std::string(text);
        else if constexpr (std::is_same_v<F, int32_t>)
            field = std::stoi(std::string(text));
        // Runs for every type, including the two that no branch handles, which is why four visits
        // are counted though only name and score change.
        visited.emplace_back(text);
    });
    for (const auto& setter : setters)
        setter.set(row, setter.name == "name" ? "Bo" : "7");
    EXPECT_EQ(row.name, "Bo");
    EXPECT_EQ(row.score, 7);
    EXPECT_EQ(visited.size(), 4u);
    EXPECT_EQ(EnumName(GameState::Hold_Tutorial), "Hold_Tutorial");
    // A number without a name gives an empty text instead of failing.
    EXPECT_EQ(EnumName(static_cast<GameState>(99)), "");
    EXPECT_EQ(XReader::ParseEnum<GameState>("FirstTime_Tutorial"), GameState::FirstTime_Tutorial);
}

} // namespace
