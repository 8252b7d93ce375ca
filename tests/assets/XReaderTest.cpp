/*
 * Converts configuration text to typed values and splits it into key and value pairs. GetValue
 * picks the conversion from the target type and has two ways to fail: malformed numbers warn and
 * become 0, while text with no reading for the type gives no result. GetHorizontalData handles one
 * line at a time and returns the pairs in text order.
 */
#include "assets/XReader.h"

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "tests/support/FreshRuntime.h"

using engine::LogCapture;
using KeyValues = std::vector<XReader::KeyValue>;

class XReaderTest : public testsupport::FreshRuntime {};

TEST_F(XReaderTest, GetValueConvertsByTargetType) {
    LogCapture capture;
    // Strings come back untouched, spaces included, while the numbers below are trimmed before
    // they are read.
    EXPECT_EQ(XReader::GetValue<std::string>(" a b "), " a b ");
    EXPECT_EQ(XReader::GetValue<std::string>(""), "");
    EXPECT_EQ(XReader::GetValue<int32_t>(" -42 "), -42);
    EXPECT_EQ(XReader::GetValue<int32_t>("+7"), 7);
    EXPECT_EQ(XReader::GetValue<float>("2.5"), 2.5f);
    EXPECT_EQ(XReader::GetValue<float>("-1e3"), -1000.f);
    EXPECT_EQ(XReader::GetValue<glm::vec3>("1,2.5,-3"), glm::vec3(1, 2.5f, -3));
    // An unreadable part of a vector becomes 0 without a warning, unlike a malformed number on its
    // own.
    EXPECT_EQ(XReader::GetValue<glm::vec3>("1,x,3"), glm::vec3(1, 0, 3));
    EXPECT_TRUE(capture.Warnings().empty());
}

TEST_F(XReaderTest, MalformedNumbersWarnAndBecomeZero) {
    struct Case {
        std::string text;
        bool isInt;
        std::string warning;
    };
    // The whole text must be one number in range: a fraction, a value too large for 32 bits, a
    // double sign and a decimal comma all fail, and no leading part is kept.
    for (const Case& c : std::vector<Case>{{"abc", true, "Parse int fail: val abc"},
                                           {"1.5", true, "Parse int fail: val 1.5"},
                                           {"99999999999", true, "Parse int fail: val 99999999999"},
                                           {"+-3", true, "Parse int fail: val +-3"},
                                           {"1,5", false, "Parse float fail: val 1,5"},
                                           {"fast", false, "Parse float fail: val fast"}}) {
        LogCapture capture;
        if (c.isInt)
            EXPECT_EQ(XReader::GetValue<int32_t>(c.text), 0) << c.text;
        else
            EXPECT_EQ(XReader::GetValue<float>(c.text), 0.f) << c.text;
        EXPECT_TRUE(capture.HasWarning(c.warning)) << c.text;
    }
}

TEST_F(XReaderTest, BoolsAreOneCharacterAndOtherShapesGiveNoResult) {
    EXPECT_EQ(XReader::GetValue<bool>("1"), true);
    EXPECT_EQ(XReader::GetValue<bool>("0"), false);
    EXPECT_EQ(XReader::GetValue<bool>("x"), false);
    EXPECT_EQ(XReader::GetValue<bool>(""), false);
    // More than one character is no bool at all, which differs from a single unknown character or
    // empty text, both read as false.
    EXPECT_EQ(XReader::GetValue<bool>("true"), std::nullopt);
    // A vector needs exactly three parts; any other count is the zero vector.
    EXPECT_EQ(XReader::GetValue<glm::vec3>("1,2"), glm::vec3(0));
    EXPECT_EQ(XReader::GetValue<glm::vec3>("1,2,3,4"), glm::vec3(0));
    // Empty text is no number and gives no result, whereas malformed text such as "abc" gives 0.
    EXPECT_EQ(XReader::GetValue<int32_t>(""), std::nullopt);
    // A type the reader has no conversion for still compiles and gives no result at run time.
    struct Pair {
        float x, y;
    };
    EXPECT_FALSE(XReader::GetValue<Pair>("1,2").has_value());
}

enum class Lane { Left, Middle, Right };
// The reader finds member names through this specialization, which has to be visible before
// GetValue is used with Lane.
template <> struct EnumNames<Lane> {
    static constexpr std::array members{std::pair{std::string_view{"Left"}, Lane::Left},
                                        std::pair{std::string_view{"Middle"}, Lane::Middle},
                                        std::pair{std::string_view{"Right"}, Lane::Right}};
};

TEST_F(XReaderTest, EnumerationsByMemberName) {
    EXPECT_EQ(XReader::GetValue<Lane>("Right"), Lane::Right);
    // Names must match exactly, including case, and the numeric value of a member is not accepted
    // in place of its name.
    EXPECT_EQ(XReader::GetValue<Lane>("right"), std::nullopt);
    EXPECT_EQ(XReader::GetValue<Lane>("2"), std::nullopt);
}

TEST_F(XReaderTest, HorizontalDataSplitsLinesAtTheFirstDelimiter) {
    struct Case {
        std::string text;
        KeyValues pairs;
    };
    // The pairs are compared as a vector, so their order and the empty pairs count. In the case
    // with \r\n the spaces and the carriage return are trimmed, so " 9 \r" gives "9".
    const std::vector<Case> cases = {
        {"", {}},
        {"ballSpeed\t7\n", {{"ballSpeed", "7"}}},
        {"ballSpeed\t7", {{"ballSpeed", "7"}}},
        {"ballSpeed\t7\r\nvn-ballSpeed\t 9 \r\n", {{"ballSpeed", "7"}, {"vn-ballSpeed", "9"}}},
        // Later delimiters are dropped from the value.
        {"key\ta\tb\n", {{"key", "ab"}}},
        // A final line feed adds nothing; a second one adds one empty pair.
        {"a\t1\n\n", {{"a", "1"}, {"", ""}}},
        {"a\t1\n\nb\t2\n", {{"a", "1"}, {"", ""}, {"b", "2"}}},
        // The text's last character always lands in the value.
        {"a\t1\nflag", {{"a", "1"}, {"fla", "g"}}},
        {"\n", {{"", ""}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XReader::GetHorizontalData(c.text, '\t'), c.pairs) << c.text;
}
