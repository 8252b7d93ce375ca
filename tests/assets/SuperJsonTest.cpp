/*
 * Splits one text into named sections at markers of five dashes, in two ways. Partition returns a
 * map of all sections and drops the line break that ends a marker line, while GetPartition looks
 * up one name and returns the text after it with that break still in front. Bad input is logged as
 * a warning and gives an empty map or no value.
 */
#include "assets/SuperJson.h"

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "tests/support/FreshRuntime.h"

using engine::LogCapture;
using Sections = std::map<std::string, std::string>;

class SuperJsonTest : public testsupport::FreshRuntime {};

TEST_F(SuperJsonTest, PartitionSplitsAtMarkerLines) {
    // The line break before the next marker belongs to the section, so "a" ends in \n while "b",
    // the last one, does not.
    EXPECT_EQ(SuperJson::Partition("-----a\n{1}\n-----b\n{2}"), (Sections{{"a", "{1}\n"}, {"b", "{2}"}}));
    EXPECT_EQ(SuperJson::Partition("----- case one \r\n{\"x\":1}\r\n"),
              (Sections{{"case one", "{\"x\":1}\r\n"}}));
    // A marker without a line break is a name with an empty section.
    EXPECT_EQ(SuperJson::Partition("-----a\n[]-----tail"), (Sections{{"a", "[]"}, {"tail", ""}}));
    EXPECT_EQ(SuperJson::Partition("-----"), (Sections{{"", ""}}));
}

TEST_F(SuperJsonTest, BadInputIsReportedAndGivesNothing) {
    struct Case {
        std::string text, warning;
    };
    for (const Case& c : std::vector<Case>{
             {"", "SuperJson:SplitJsonSections() error - sjson should not be null or empty!"},
             {"{\"a\":1}", "SuperJson:SplitJsonSections() error - input might not be a partition "
                           "json:\n{\"a\":1}"}}) {
        LogCapture capture;
        EXPECT_TRUE(SuperJson::Partition(c.text).empty());
        EXPECT_EQ(SuperJson::GetPartition("a", c.text), std::nullopt);
        // Two equal warnings are expected because Partition and GetPartition each report the same
        // input once.
        EXPECT_EQ(capture.Warnings(), std::vector<std::string>(2, c.warning));
    }
}

TEST_F(SuperJsonTest, DuplicatePartitionKeepsTheFirst) {
    LogCapture capture;
    EXPECT_EQ(SuperJson::Partition("-----a\n1\n-----a\n2\n"), (Sections{{"a", "1\n"}}));
    EXPECT_TRUE(capture.HasWarning("Duplicated partition found"));
}

TEST_F(SuperJsonTest, GetPartitionReturnsWhatFollowsTheName) {
    const std::string text = "-----a\n{1}\n-----b\n{2}";
    // The section starts right after the name, so the \n that Partition leaves out is part of this
    // result.
    EXPECT_EQ(SuperJson::GetPartition("b", text), "\n{2}");
    EXPECT_EQ(SuperJson::GetPartition("a", text), "\n{1}\n");
    EXPECT_EQ(SuperJson::GetPartition("c", text), std::nullopt);
    // An empty name gives no result, even though the text contains markers.
    EXPECT_EQ(SuperJson::GetPartition("", text), std::nullopt);
}
