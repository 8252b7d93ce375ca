// Tuning files: the values saved read back into their assets, and a file that cannot be used
// whole is refused with its name and changes nothing.
#include "screens/debug/TuningFile.h"
#include "assets/BoolAsset.h"
#include "assets/FloatAsset.h"
#include "assets/IntAsset.h"
#include "engine/Files.h"
#include "tests/screens/TuningFixture.h"

namespace {

// Saves registry assets to a JSON file and loads them back, then feeds in damaged files to see
// that none is used in part. Loading takes two steps: Read checks the whole file and explains a
// refusal in its string argument, and only then does Apply write the values and return how many it
// set. The accessors fetch the assets by name from the registry, where Apply finds them too.
class TuningFileTest : public TuningFixture {
protected:
    FloatAsset* height() { return AssetRegistry::Get<FloatAsset>("camera.offset.y"); }
    IntAsset* tracks() { return AssetRegistry::Get<IntAsset>("level.tracks"); }
    BoolAsset* ball2() { return AssetRegistry::Get<BoolAsset>("ball2.enable"); }
};

TEST_F(TuningFileTest, SavedValuesReadBack) {
    const auto path = dataDir / "tuning.json";
    height()->Value(6.25f);
    tracks()->Value(5);
    ball2()->Value(true);
    std::string why;
    // The fourth asset is not a float, integer or bool. It is left out of the file, and Save still
    // succeeds.
    ASSERT_TRUE(
        TuningFile::Save(path, {height(), tracks(), ball2(), AssetRegistry::Get("level.flying.notes")}, why));
    EXPECT_EQ(*engine::Files::ReadAll(path),
              "[\n"
              "  {\"kind\":\"FloatAsset\",\"name\":\"camera.offset.y\",\"value\":6.25},\n"
              "  {\"kind\":\"IntAsset\",\"name\":\"level.tracks\",\"value\":5},\n"
              "  {\"kind\":\"BoolAsset\",\"name\":\"ball2.enable\",\"value\":true}\n"
              "]\n");
    // Moves all three away from the saved values, so the checks at the end can pass only if Apply
    // really wrote them.
    height()->Value(1.0f);
    tracks()->Value(1);
    ball2()->Value(false);
    TuningFile tuning;
    ASSERT_TRUE(tuning.Read(path, why)) << why;
    EXPECT_EQ(tuning.Apply(), 3u);
    EXPECT_FLOAT_EQ(height()->Value(), 6.25f);
    EXPECT_EQ(tracks()->Value(), 5);
    EXPECT_TRUE(ball2()->Value());
}

TEST_F(TuningFileTest, AFileThatCannotBeUsedWholeIsRefusedAndChangesNothing) {
    // Several rows put a good height of 9 before the faulty entry, so applying entries as they are
    // read would show up as a changed height. An integer asset refuses 2.5 rather than rounding
    // it, and a kind, when given, must match the asset's own.
    struct Case {
        const char* text;
        const char* fault;
    } cases[] = {
        {"[{\"name\": \"camera.offset.y\", \"value\": 9", "it is not JSON"},
        {"{\"name\": \"camera.offset.y\", \"value\": 9}", "it is not a list of entries"},
        {"[{\"name\": \"camera.offset.y\", \"value\": 9}, {\"name\": \"no.such\", \"value\": 1}]",
         "no asset is named no.such"},
        {"[{\"name\": \"camera.offset.y\", \"value\": 9}, {\"name\": \"level.tracks\", \"value\": 2.5}]",
         "level.tracks cannot take the value 2.5"},
        {"[{\"name\": \"camera.offset.y\", \"kind\": \"IntAsset\", \"value\": 9}]",
         "camera.offset.y is a FloatAsset"},
        {"[{\"name\": \"level.flying.notes\", \"value\": \"x\"}]", "is not a float, integer or bool asset"},
        {"[{\"value\": 9}]", "an entry is not"},
    };
    const auto path = dataDir / "damaged.json";
    // Taken before any file is read; every row must leave the height at this value.
    const float authored = height()->Value();
    for (const Case& c : cases) {
        ASSERT_TRUE(engine::Files::WriteAtomic(path, c.text));
        TuningFile tuning;
        std::string why;
        EXPECT_FALSE(tuning.Read(path, why)) << c.text;
        EXPECT_NE(why.find(path.string()), std::string::npos) << why;
        EXPECT_NE(why.find(c.fault), std::string::npos) << why;
        // Apply after a refused Read must find nothing to set, not even the good entries that came
        // before the fault.
        EXPECT_EQ(tuning.Apply(), 0u);
        EXPECT_FLOAT_EQ(height()->Value(), authored);
    }
    TuningFile missing;
    std::string why;
    EXPECT_FALSE(missing.Read(dataDir / "absent.json", why));
    EXPECT_NE(why.find("absent.json cannot be used: it cannot be read"), std::string::npos) << why;
}

} // namespace
