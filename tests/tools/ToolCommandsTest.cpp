// The content tool as its users meet it: the real binary's exit codes and first lines, standard
// input and output through "-", outputs that need an existing folder, and refusals of content
// the game could not play.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include "content/CryptoHelper.h"
#include "engine/Files.h"
#include "engine/Paths.h"
#include "tests/support/ChartFixtures.h"
#include "tests/support/FreshRuntime.h"
#include "tests/tools/ToolRun.h"
#include "tools/ToolFiles.h"

namespace {

using testsupport::RunTool;

// Each test starts with a plain chart, its encrypted form and a one-line table in dataDir. RunTool
// changes into that folder first, so the bare names in the command lines mean these files.
class ToolCommandsTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        // The base set-up comes before the writes, which use the inherited dataDir.
        FreshRuntime::SetUp();
        Write("plain.mid", testsupport::ChartAt({1.0, 2.0, 3.0, 4.0}).Bytes());
        // The same four notes as plain.mid, so decrypting this file has to give plain.mid's bytes
        // back.
        Write("chart.bin", testsupport::EncryptedChart(testsupport::ChartAt({1.0, 2.0, 3.0, 4.0})));
        // Key and value are separated by a tab in spite of the csv name; that is the form
        // check-config asks for.
        Write("table.csv", std::string("levelMinTimeDistance\t0.25\n"));
    }
    // Takes a container of one-byte elements: size() is used as the number of bytes, so wider
    // elements would be cut short. A failed ASSERT in here returns from this helper only, and the
    // calling test goes on.
    template <class Bytes> void Write(const std::string& name, const Bytes& bytes) {
        ASSERT_TRUE(engine::Files::WriteAtomic(
            dataDir / name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    }
    // A file that cannot be read gives "", the same as an empty one. A test that must tell the two
    // apart calls ReadAll itself, as the picture test does.
    std::string Read(const std::string& name) { return engine::Files::ReadAll(dataDir / name).value_or(""); }
};

// Exit code 2 stands for a mistake in the command line; work that was understood but failed exits
// with 1, as the later tests check.
TEST_F(ToolCommandsTest, UsageErrorsExitWithTwoAndOnePlainLine) {
    struct Case {
        std::string arguments, firstLine;
    };
    // The arguments go through a shell, so the single quotes keep 'no groups' and the resource
    // path together as one argument each.
    const std::vector<Case> cases{
        {"", "orbalo-content: a command is needed, one of:"},
        {"nosuch",
         "orbalo-content: The following argument was not expected: nosuch (see orbalo-content --help)"},
        {"encrypt", "orbalo-content encrypt: input is required (see orbalo-content encrypt --help)"},
        {"encrypt plain.mid",
         "orbalo-content encrypt: an output is needed: OUT or -o OUT (- for standard output)"},
        {"decrypt chart.bin",
         "orbalo-content decrypt: an output is needed: OUT or -o OUT (- for standard output)"},
        {"notes chart.bin -d Hard",
         "orbalo-content notes: --difficulty must be one of SuperEasy, Easy, Normal, "
         "Advanced, SuperHard (see orbalo-content notes --help)"},
        {"timeline chart.bin",
         "orbalo-content timeline: --bpm is required (see orbalo-content timeline --help)"},
        {"timeline chart.bin --bpm 120 --flying 'no groups'",
         "orbalo-content timeline: --flying \"no groups\" is not a group list (a list of first,last pairs "
         "such "
         "as \"[12,15],[40,41]\") (see orbalo-content timeline --help)"},
        {"plot chart.bin --bpm 0 -o a.png",
         "orbalo-content plot: --bpm must be between 1 and 1000 (see orbalo-content plot --help)"},
        {"plot chart.bin --bpm 120 -o a.svg",
         "orbalo-content plot: --output \"a.svg\": the picture is written as PNG, so the name must end in "
         ".png "
         "(or be - for standard output) (see orbalo-content plot --help)"},
        {"check-config table.csv --resources nowhere",
         "orbalo-content check-config: --resources: the folder nowhere does not exist"},
        {"check-config '" + (engine::Paths::ResourceDir() / "tables" / "songlist.tsv").string() + "'",
         "error: " + (engine::Paths::ResourceDir() / "tables" / "songlist.tsv").string() +
             " is not a configuration table (each line holds a key, one tab and a value)"},
        {"beats", "orbalo-content beats: files is required (see orbalo-content beats --help)"},
        {"icon --size 8 -o a.png",
         "orbalo-content icon: --size must be between 16 and 1024 (see orbalo-content icon --help)"},
        {"icon -o a.svg",
         "orbalo-content icon: --output \"a.svg\": the picture is written as PNG, so the name must end in "
         ".png (or be - for standard output) (see orbalo-content icon --help)"},
        {"build-demo --jobs 0",
         "orbalo-content build-demo: --jobs must be between 1 and 16 (see orbalo-content build-demo --help)"},
    };
    for (const Case& c : cases) {
        // Each run overwrites tool.out and tool.err in dataDir; the result holds their text, so
        // earlier results stay usable.
        const auto run = RunTool(dataDir, c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        EXPECT_EQ(run.FirstErrorLine(), c.firstLine) << c.arguments;
        // Messages belong on standard error, so that a pipe reading the output never takes an
        // error text for data.
        EXPECT_EQ(run.out, "") << c.arguments;
    }
    // Help that was asked for is a success, while the empty command line in the first case is a
    // usage error.
    EXPECT_EQ(RunTool(dataDir, "--help").exitCode, 0);
}

// decrypt, encrypt and notes through pipes: "-" reads standard input and writes standard output.
TEST_F(ToolCommandsTest, DashIsStandardInputAndOutput) {
    auto decrypted = RunTool(dataDir, "decrypt chart.bin -");
    ASSERT_EQ(decrypted.exitCode, 0) << decrypted.err;
    EXPECT_EQ(decrypted.out, Read("plain.mid"));
    EXPECT_EQ(decrypted.err, "");

    // The first dash is the input and the one after -o the output.
    auto encrypted = RunTool(dataDir, "encrypt - -o -", (dataDir / "plain.mid").string());
    ASSERT_EQ(encrypted.exitCode, 0) << encrypted.err;
    // RunTool feeds standard input from a file, so the encrypted bytes have to be stored before
    // notes can read them.
    Write("again.bin", encrypted.out);
    auto notes = RunTool(dataDir, "notes -", (dataDir / "again.bin").string());
    ASSERT_EQ(notes.exitCode, 0) << notes.err;
    // One JSON element per note: the chart has notes at 1, 2, 3 and 4 seconds. Reading them back
    // shows that the encrypted bytes survived both pipes.
    EXPECT_EQ(nlohmann::json::parse(notes.out).size(), 4u);
    EXPECT_EQ(notes.err, "");

    // The positional output form and -o FILE write files; timeline and plot take -o - too.
    EXPECT_EQ(RunTool(dataDir, "decrypt chart.bin plain-again.mid").exitCode, 0);
    EXPECT_EQ(Read("plain-again.mid"), Read("plain.mid"));
    auto timeline = RunTool(dataDir, "timeline chart.bin --bpm 120 -o -");
    ASSERT_EQ(timeline.exitCode, 0) << timeline.err;
    // This value comes from --bpm on the command line.
    EXPECT_EQ(nlohmann::json::parse(timeline.out)["BeatPerMinutes"], 120);
    EXPECT_EQ(timeline.err, ""); // no info lines from the build
    auto plot = RunTool(dataDir, "plot chart.bin --bpm 120 -o -");
    ASSERT_EQ(plot.exitCode, 0) << plot.err;
    // The signature of a PNG holds a CR LF pair and a lone LF, so a newline translation on
    // standard output would show up here.
    EXPECT_EQ(plot.out.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(plot.err, "");
}

TEST_F(ToolCommandsTest, OutputsGoOnlyToRegularFilesInExistingFolders) {
    // No song.mp3 is written by this fixture, so the beats case also shows that the output folder
    // is complained about before the missing song.
    for (const std::string arguments :
         {"decrypt chart.bin missing/plain.mid", "encrypt plain.mid -o missing/chart.bin",
          "notes chart.bin -o missing/notes.json", "timeline chart.bin --bpm 120 -o missing/t.json",
          "plot chart.bin --bpm 120 -o missing/chart.png", "beats song.mp3 -o missing/beats.json"}) {
        const auto run = RunTool(dataDir, arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments;
        EXPECT_EQ(run.FirstErrorLine(), "error: the folder missing does not exist") << arguments;
    }
    // build-demo puts its own name in front of the message where the other commands say "error".
    const auto demo = RunTool(dataDir, "build-demo --charts-only --out missing");
    EXPECT_EQ(demo.exitCode, 1);
    EXPECT_EQ(demo.FirstErrorLine(), "build-demo: the folder missing does not exist");
    // The refused commands must not have created the folder on the way.
    EXPECT_FALSE(std::filesystem::exists(dataDir / "missing"));

    // Only a regular file is replaced; a link is written through to its file.
    ASSERT_EQ(::mkfifo((dataDir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dataDir / "folder");
    // A plain open of a pipe for writing blocks until a reader comes, so the tool has to look at
    // the kind of file before opening it, or this test would hang.
    for (const std::string target : {"fifo", "folder", "/dev/null"}) {
        const auto run = RunTool(dataDir, "decrypt chart.bin " + target);
        EXPECT_EQ(run.exitCode, 1) << target;
        EXPECT_EQ(run.FirstErrorLine(),
                  "error: " + target +
                      " is not a regular file (a folder, device or pipe): it is not replaced");
    }
    // Moving a finished temporary file onto the name would have turned the pipe into a regular
    // file.
    EXPECT_TRUE(std::filesystem::is_fifo(dataDir / "fifo"));
    Write("real.mid", std::string("old"));
    // The link's target is relative and is resolved against the link's own folder, so it means
    // dataDir/real.mid.
    std::filesystem::create_symlink("real.mid", dataDir / "link.mid");
    for (const std::string arguments : {"decrypt chart.bin link.mid", "notes chart.bin -o link.mid"})
        EXPECT_EQ(RunTool(dataDir, arguments).exitCode, 0) << arguments;
    // A move onto the link's name would have replaced the link and left real.mid with its old
    // text.
    EXPECT_TRUE(std::filesystem::is_symlink(dataDir / "link.mid"));
    // Both commands wrote through the link and notes ran last, so real.mid now holds its JSON in
    // spite of the file name.
    EXPECT_EQ(nlohmann::json::parse(Read("real.mid")).size(), 4u);
}

// Something takes the output's name while the tool writes (here a folder): the write fails and
// leaves no temporary file behind.
TEST_F(ToolCommandsTest, OutputThatCannotBeMovedIntoPlaceLeavesNoTemporaryFile) {
    // A folder of its own lets the listing below show everything the write left behind.
    const std::filesystem::path target = dataDir / "taken" / "out.json";
    std::filesystem::create_directory(dataDir / "taken");
    std::string error;
    EXPECT_FALSE(ToolFiles::WriteOutputWith(
        target.string(),
        [&](std::FILE* file) {
            // The name is still free when the write begins and becomes a folder while the content
            // is being written. A file cannot be moved onto a folder, so it is the last step that
            // fails.
            std::filesystem::create_directory(target);
            // fputs gives a negative number on failure. The callback reports success here, which
            // leaves the move as the only cause of the error.
            return std::fputs("{}", file) >= 0;
        },
        error));
    EXPECT_EQ(error, "cannot write " + target.string());
    std::vector<std::string> left;
    // The one entry allowed is the folder made by the callback; a leftover temporary file beside
    // it would add a second name.
    for (const auto& entry : std::filesystem::directory_iterator(dataDir / "taken"))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"out.json"});
}

// encrypt refuses what the game could not play, with the reason; notes says when a difficulty is
// empty.
TEST_F(ToolCommandsTest, EncryptRefusesFilesTheGameCannotPlay) {
    const std::vector<uint8_t> noTracks{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0x00, 0x00, 1, 0xE0};
    // The track count is read as a signed 16-bit number: 0xFFFE is 65534, and 65534 - 65536 = -2,
    // the number in the expected message. A check for zero alone would let this file through.
    const std::vector<uint8_t> negative{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0xFF, 0xFE, 1, 0xE0};
    Write("none.mid", noTracks);
    Write("negative.mid", negative);
    Write("timeless.mid", testsupport::RawMidi({{0x00, 0x90, 0x60, 0x64, 0x10, 0x80, 0x60, 0x00}}, 0, 0));
    // A track is present but holds no note, so counting tracks is not enough to refuse this file.
    Write("silent.mid", testsupport::RawMidi({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}}));
    auto broken = testsupport::RawMidi({{0x00, 0x90, 0x60, 0x64}});
    // The header takes bytes 0 to 13, as in the 14-byte arrays above, so index 14 is the first
    // byte of the first track chunk.
    broken[14] = 'X'; // the track chunk's tag
    Write("broken.mid", broken);
    struct Case {
        std::string file, message;
    };
    const std::vector<Case> cases{
        {"none.mid", "the file has no tracks (its header says 0): the game would build no platforms from it"},
        {"negative.mid",
         "the file has no tracks (its header says -2): the game would build no platforms from it"},
        {"timeless.mid", "MIDI file has no ticks per quarter note"},
        {"silent.mid", "the file has 1 track(s) but no notes: the game would build no platforms from it"},
        {"broken.mid", "Midi Failed to Load! (Invalid track!)"},
    };
    // The cases can share out.bin because a refusal must leave no output; a file left by one case
    // would also fail the cases after it.
    for (const Case& c : cases) {
        const auto run = RunTool(dataDir, "encrypt " + c.file + " out.bin");
        EXPECT_EQ(run.exitCode, 1) << c.file;
        EXPECT_EQ(run.FirstErrorLine(), "error: " + c.file + ": " + c.message);
        EXPECT_FALSE(std::filesystem::exists(dataDir / "out.bin"));
    }

    // An empty difficulty is no failure: the exit code is 0 and standard output is still valid
    // JSON, an empty array, while the warning goes to standard error.
    const auto empty = RunTool(dataDir, "notes chart.bin -d SuperHard");
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_EQ(nlohmann::json::parse(empty.out), nlohmann::json::array());
    EXPECT_EQ(empty.FirstErrorLine(), "warning: chart.bin has no SuperHard notes (note numbers 120 to 124)");
}

// beats names what a name is when it cannot be a music file (a folder was "file is empty", a
// pipe was waited on).
TEST_F(ToolCommandsTest, BeatsSaysWhenANameIsNoMusicFile) {
    std::filesystem::create_directory(dataDir / "songs");
    // Nothing ever writes to this pipe, so a plain open for reading would block; the test finishes
    // only if the tool checks the kind of file first.
    ASSERT_EQ(mkfifo((dataDir / "pipe").c_str(), 0600), 0);
    // Three bad names in one run: the tool reports each one and goes on to the next, and a single
    // exit code of 1 covers them.
    const auto run = RunTool(dataDir, "beats songs pipe gone.mp3");
    EXPECT_EQ(run.exitCode, 1);
    // The whole of standard error is compared, which also fixes the progress lines and their
    // order.
    EXPECT_EQ(run.err, "[1/3] songs\nerror: songs: a folder, not a music file\n"
                       "[2/3] pipe\nerror: pipe: not a regular file (a device or pipe), not a music file\n"
                       "[3/3] gone.mp3\nerror: gone.mp3: no such file\n");
}

TEST_F(ToolCommandsTest, ChartFilesAboveTheLimitAreRefusedBeforeReading) {
    // Seeking to 64 << 20 = 67108864 and writing one byte gives a file just over 64 MB without
    // writing its content. The temporary stream closes at the end of the statement, so the file is
    // complete before the tool runs.
    std::ofstream(dataDir / "huge.bin", std::ios::binary).seekp(64 << 20).put('x');
    const auto run = RunTool(dataDir, "notes huge.bin");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.FirstErrorLine(), "error: huge.bin is larger than 1 MB, the most a content file may hold");
}

// The pictures under docs/charts are rebuilt byte for byte by the command their README gives.
TEST_F(ToolCommandsTest, PlotRebuildsAShippedPictureByteForByte) {
    const auto root = engine::Paths::ResourceDir().parent_path();
    // The chart is read from the project's resources, but the picture goes to dataDir, so the
    // shipped picture is not overwritten by the test.
    const auto run = RunTool(dataDir, "plot '" + (root / "resources/content/sunrise_hop.bin").string() +
                                          "' --bpm 120 --flying '' -o sunrise_hop.png");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto shipped = engine::Files::ReadAll(root / "docs/charts/sunrise_hop.png");
    ASSERT_TRUE(shipped);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both binary pictures on a
    // mismatch.
    EXPECT_TRUE(Read("sunrise_hop.png") == *shipped)
        << "docs/charts/sunrise_hop.png is not what the command draws";
}

TEST_F(ToolCommandsTest, CheckConfigNamesKeysAndAssetsAndKeepsItsReportReadable) {
    // Each line of this table has exactly one problem, so report line lines[i] is about table line
    // i + 1 for the 50 that are printed. In all there are 6 + 1 + 60 = 67.
    std::string table = "levelMinTimeDistance\tfast\n"   // a value the asset cannot read
                        "level.min.time.distance\t0.3\n" // the asset's name instead of its key
                        "levelMinTimeDistanse\t0.3\n"    // a typo
                        "bad\x01key\t1\n"                // a control character
                        "c1\xc2\x9bkey\xff\t1\n"         // a C1 control and a byte that is not UTF-8
                        "levelMinTimeDistance\t0.5\n";   // a second line for the same key
    table += std::string(300, 'x') + "\t1\n";            // a line too long to print whole
    for (int i = 0; i < 60; ++i)
        table += "unknown" + std::to_string(i) + "\t1\n";
    Write("bad.csv", table);
    const auto run = RunTool(dataDir, "check-config bad.csv");
    EXPECT_EQ(run.exitCode, 1);
    std::vector<std::string> lines;
    // Only text that ends in a newline becomes a line; an unfinished last line would be left out
    // and the count below would differ.
    for (size_t start = 0, end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(run.out.substr(start, end - start));
    // An ASSERT, because the checks below index up to lines[51].
    ASSERT_EQ(lines.size(), 52u) << run.out; // 50 problems, the rest counted, the total
    EXPECT_EQ(lines[0],
              "bad.csv:1: key \"levelMinTimeDistance\" (asset level.min.time.distance): \"fast\" is not "
              "a number");
    // A suggestion comes in two ways: here the asset's own name was used as the key, and on the
    // next line one letter is wrong.
    EXPECT_EQ(lines[1], "bad.csv:2: key \"level.min.time.distance\" matches no asset (did you mean "
                        "\"levelMinTimeDistance\", the key of asset level.min.time.distance?)");
    EXPECT_EQ(lines[2], "bad.csv:3: key \"levelMinTimeDistanse\" matches no asset (did you mean "
                        "\"levelMinTimeDistance\", the key of asset level.min.time.distance?)");
    EXPECT_EQ(lines[3], "bad.csv:4: key \"bad\\x01key\" matches no asset");
    // The bytes C2 9B are the UTF-8 form of U+009B, which some terminals take as the start of a
    // control sequence, so it is printed as an escape. FF can never occur in UTF-8 and is printed
    // as a raw byte.
    EXPECT_EQ(lines[4], "bad.csv:5: key \"c1\\u{9b}key\\xff\" matches no asset");
    // The first line counts as the key's first use although its value was refused.
    EXPECT_EQ(lines[5], "bad.csv:6: duplicate key \"levelMinTimeDistance\" (first on line 1) (asset "
                        "level.min.time.distance)");
    EXPECT_TRUE(lines[6].starts_with("bad.csv:7: key \"xxxx")) << lines[6];
    EXPECT_TRUE(lines[6].ends_with("xxx...")) << lines[6];
    // The key alone is 300 characters, so this bound holds only if the key is shortened.
    EXPECT_LT(lines[6].size(), 220u);
    // 67 problems less the 50 printed leave 17.
    EXPECT_EQ(lines[50], "bad.csv: ... and 17 more not shown");
    EXPECT_EQ(lines[51], "bad.csv: 67 problems");
}

} // namespace
