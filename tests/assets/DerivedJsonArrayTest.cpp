#include "assets/DerivedJsonArray.h"

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "tests/support/FreshRuntime.h"

using engine::LogCapture;

class DerivedJsonArrayTest : public testsupport::FreshRuntime {
protected:
    static std::vector<std::pair<std::string, std::string>> Read(std::string_view text) {
        std::vector<std::pair<std::string, std::string>> out;
        for (auto& info : DerivedJsonArray::ReadJson(text))
            out.emplace_back(info.id, info.json);
        return out;
    }
    using Elements = std::vector<std::pair<std::string, std::string>>;
};

TEST_F(DerivedJsonArrayTest, SplitsObjectsAndFindsTheirIds) {
    const std::string first = R"({"id":"x","model":{"id":"inner","v":1}})";
    const std::string second = R"({ "name": "b", "id" : "y" })";
    EXPECT_EQ(Read("[" + first + ",\n  " + second + "]"), (Elements{{"x", first}, {"y", second}}));
    // No id, and an id cut off by the end of its element, both read as empty.
    EXPECT_EQ(Read(R"([{"v":1},{"id":5}])"), (Elements{{"", R"({"v":1})"}, {"", R"({"id":5})"}}));
    // A mismatching character is not retried as the start of the tag.
    EXPECT_EQ(Read(R"([{""id":"z"}])"), (Elements{{"", R"({""id":"z"})"}}));
    EXPECT_TRUE(Read("[").empty());
    EXPECT_TRUE(Read("[]").empty());
}

TEST_F(DerivedJsonArrayTest, StrayClosingBraceEndsTheArray) {
    LogCapture capture;
    EXPECT_EQ(Read(R"([{"id":"a"}},{"id":"b"}])"), (Elements{{"a", R"({"id":"a"})"}}));
    EXPECT_TRUE(capture.HasWarning("something wrong DelimiterCount < 0"));
}
