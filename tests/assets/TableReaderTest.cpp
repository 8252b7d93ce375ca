/*
 * Reads delimited text into typed Row records and compares whole rows with the expected ones.
 * XReader::Load matches header cells to field names or second names, then parses each cell below
 * into its field, leaving defaults where a cell cannot be read. The later tests cover the layout
 * with one field per line, three-part vector cells, and TableRefusal, which tells a foreign text
 * from a table that merely has extra columns.
 */
#include <gtest/gtest.h>
#include <optional>

#include "assets/XReaderTable.h"
#include "engine/Log.h"
#include "tests/support/FreshRuntime.h"

using engine::LogCapture;

enum class Kind : int32_t { Open = 0, Stars = 1, Video = 2 };
ORBALO_ENUM_NAMES(Kind, Open, Stars, Video)

struct Row {
    std::string name;
    int32_t score = 0;
    // Not zero, so a kept default can be told from a cell that was read as 0.
    float speed = 1.5f;
    bool locked = false;
    Kind kind = Kind::Open;
    std::vector<int32_t> levels;
    // The first test has a column of this name holding 4.5, yet the field stays 0 and nothing is
    // logged: being listed in ORBALO_FIELDS does not make the table reader fill it.
    double ignored = 0;
    bool operator==(const Row&) const = default;
};
ORBALO_FIELDS(Row, name, score, speed, locked, kind, levels, ignored)
ORBALO_XNAMES(Row, XName("name", "Song Name"), XName("score", "Best"))

class TableReaderTest : public testsupport::FreshRuntime {
protected:
    static Row Named(std::string name, int32_t score = 0) {
        Row row;
        row.name = std::move(name);
        row.score = score;
        return row;
    }
};

TEST_F(TableReaderTest, ReadsOneRecordPerLineByHeaderName) {
    // Bob's cells show the trimming and the list rule: "1,x,3" drops the unreadable part and gives
    // {1, 3}. In Ann's line "true" does not switch locked on, while Bob's "1" does, and None is no
    // name of Kind.
    const std::string text = "name\tscore\tspeed\tlocked\tkind\tlevels\tignored\tunknown\n"
                             "Bob \t 12\t2.5\t1\tVideo\t1,x,3\t4.5\tzzz\r\n"
                             "\n"
                             "Ann\t-3\tfast\ttrue\tNone\t\t\t\n";
    LogCapture capture;
    auto rows = XReader::Load<Row>(text, '\t');
    ASSERT_TRUE(rows.has_value());
    Row bob{"Bob", 12, 2.5f, true, Kind::Video, {1, 3}, 0};
    // Unreadable cells keep the defaults; the empty line is a record of defaults.
    Row ann{"Ann", -3, 1.5f, false, Kind::Open, {}, 0};
    EXPECT_EQ(*rows, (std::vector<Row>{bob, Row{}, ann}));
    EXPECT_TRUE(capture.Warnings().empty());
}

TEST_F(TableReaderTest, SecondNamesAndTheLastCharacter) {
    // Columns match a field's second name too; a table without a final line feed keeps its
    // last character.
    auto rows = XReader::Load<Row>("Song Name\tBest\nBob\t42", '\t');
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(*rows, (std::vector<Row>{Named("Bob", 42)}));
    // An empty text has no header and gives no result at all, while a header without rows gives an
    // empty list. Callers can tell the two apart.
    EXPECT_EQ(XReader::Load<Row>("", '\t'), std::nullopt);
    EXPECT_EQ(XReader::Load<Row>("name\tscore\n", '\t'), std::vector<Row>{});
}

TEST_F(TableReaderTest, BadCellsAreReportedAndSkipped) {
    {
        LogCapture capture;
        auto rows = XReader::Load<Row>("name\tscore\nBob\tx\n", '\t');
        EXPECT_EQ(*rows, (std::vector<Row>{Named("Bob")}));
        // A bad whole number is logged, unlike the unreadable speed "fast" in the first test,
        // which passes silently.
        EXPECT_TRUE(capture.HasWarning("Parse int fail: val x"));
    }
    {
        // The empty header cell shifts "score" to the second column; the third cell has none.
        LogCapture capture;
        auto rows = XReader::Load<Row>("name\t\tscore\nBob\t5\t6\n", '\t');
        EXPECT_EQ(*rows, (std::vector<Row>{Named("Bob", 5)}));
        EXPECT_EQ(capture.Warnings(),
                  std::vector<std::string>{"Songthing wrong, value out of attribute range"});
    }
}

TEST_F(TableReaderTest, VerticleDataAppliesCompleteLines) {
    // Each line holds a field name and its value, and second names work here too, so Best sets
    // score. The unfinished last line is not applied, which leaves kind at Open.
    Row row = XReader::LoadVerticleData<Row>("name\tBob\nBest\t7\nspeed\t3\t5\nkind\tStars", '\t');
    // speed reads "35" (later separators dropped); the last line has no line feed.
    Row expected = Named("Bob", 7);
    expected.speed = 35.f;
    EXPECT_EQ(row, expected);
}

TEST_F(TableReaderTest, VectorCellsNeedThreeParts) {
    struct Case {
        std::string cell;
        glm::vec3 value;
    };
    for (const Case& c : std::vector<Case>{
             {"1,2,3", {1, 2, 3}}, {"1, x ,3", {1, 0, 3}}, {"1,2", {9, 9, 9}}, {"", {9, 9, 9}}}) {
        // Starting from 9 shows which cells write at all: "1, x ,3" has three parts and overwrites
        // the field, with 0 for the unreadable one, while "1,2" leaves all three at 9.
        glm::vec3 field{9};
        XReader::ParseField(field, c.cell);
        EXPECT_EQ(field, c.value) << c.cell;
    }
}

// A text that is not a table of the record's kind at all, against one that only adds columns.
TEST_F(TableReaderTest, RefusalSaysWhenATextIsNoTableOfTheKind) {
    struct Case {
        std::string text;
        std::optional<std::string> refusal;
    } cases[] = {
        {"<!DOCTYPE html>\n<html><body>Please sign in</body></html>\n", "no column it knows in the header"},
        {std::string("name\tscore\n\x89PNG\x1a\n", 17), "not text"},
        {"name\tscore\nBob\t\xff\n", "not text"},
        {"score\tspeed\tkind\nmany\tfast\tNone\n\t\t\n", "no row it can read"},
        {"score\n", "no row it can read"},
        {"newColumn\tscore\tlater\nx\t12\ty\n", std::nullopt},
        {"Song Name\nBob\n", std::nullopt},
    };
    // No value means the text is accepted. One known column with one readable cell is enough, as
    // with score 12 between two unknown columns. A bare header is refused here, although Load
    // accepts it as an empty list.
    for (const Case& c : cases)
        EXPECT_EQ(XReader::TableRefusal<Row>(c.text, '\t'), c.refusal) << c.text;
}
