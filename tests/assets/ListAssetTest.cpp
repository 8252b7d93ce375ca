// List and collection assets: the selection kept in step, validation, both shuffles, the
// configuration text forms, and the session counter.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "assets/AssetRandom.h"
#include "assets/FloatCollectionAsset.h"
#include "assets/ListIntAsset.h"
#include "assets/ListStringAsset.h"
#include "assets/SessionAsset.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Runtime.h"
#include "tests/support/FreshRuntime.h"

namespace {

// The fixture wires three assets together: a list of three names, an index into it, and the asset
// that receives the element at that index. Nothing is bound in SetUp, so each test decides what
// triggers the binding.
class ListAssetTest : public testsupport::FreshRuntime {
protected:
    ListStringAsset list{"theme.names"};
    IntAsset index{"theme.index"};
    StringAsset selected{"theme.selected"};

    void SetUp() override {
        FreshRuntime::SetUp();
        // The field is filled directly instead of through Value(), which leaves the list unbound.
        list._value = {"red", "green", "blue"};
        // The index reaches the list through its parent pointer: the first use of the index asks
        // the parent to connect its parts.
        index.parentAsset = &list;
        list.selectedIndex = &index;
        list.selectedAsset = &selected;
    }
};

TEST_F(ListAssetTest, FirstUseOfTheIndexBindsAndWritingItSelects) {
    // This plain read is the first use of the index. It binds the list, which copies element 0
    // into selected before anything has been written.
    EXPECT_EQ(index.Value(), 0);
    EXPECT_TRUE(list._binded);
    EXPECT_EQ(selected.Value(), "red");
    index.Value(2);
    EXPECT_EQ(selected.Value(), "blue");
    // Binding also limits the index to the last valid position, here 3 - 1 = 2.
    EXPECT_EQ(index.max, 2);
}

TEST_F(ListAssetTest, ValidatePullsAnIndexPastTheEndBackToTheLastElement) {
    list.Bind();
    index.Value(5);
    EXPECT_EQ(index.Value(), 2);
    EXPECT_EQ(selected.Value(), "blue");

    index._value = 7; // written behind the list's back
    list.Validate();
    EXPECT_EQ(index.Value(), 2);
    EXPECT_EQ(selected.Value(), "blue");
}

TEST_F(ListAssetTest, MissingPartsLeaveTheListUnbound) {
    // This list has an index and a target but no elements, while noTarget below has an element and
    // an index but nowhere to put the selection. Bind gives up in both cases, and the shuffles
    // must cope with the empty list.
    ListStringAsset empty("empty.list");
    empty.selectedIndex = &index;
    empty.selectedAsset = &selected;
    empty.Bind();
    empty.Randomize();
    empty.Randomize1();
    ListStringAsset noTarget("no.target");
    noTarget._value = {"a"};
    noTarget.selectedIndex = &index;
    noTarget.Bind();
    EXPECT_FALSE(empty._binded);
    EXPECT_FALSE(noTarget._binded);
    // The index still has the fixture's list as its parent, so using it here would have bound that
    // list and put "red" into selected. The empty string shows that it was left alone.
    EXPECT_EQ(selected.Value(), "");
}

TEST_F(ListAssetTest, Randomize1PicksAnotherIndexUnlessThereIsOnlyOne) {
    // The pick is random, so one round could differ by luck; fifty rounds make a pick that may
    // repeat the current index very likely to show up.
    for (int round = 0; round < 50; ++round) {
        int before = index.Value();
        list.Randomize1();
        EXPECT_NE(index.Value(), before);
        EXPECT_EQ(selected.Value(), list.Item(index.Value()));
    }
    list.Value({"solo"});
    // The loop may have left the index at 1 or 2, which a list of one element does not have.
    index.Value(0);
    // With a single element there is no other index to pick, so the call has to keep 0 instead of
    // searching on.
    list.Randomize1();
    EXPECT_EQ(index.Value(), 0);
}

TEST_F(ListAssetTest, RandomizeVisitsEveryIndexOnceBeforeRepeating) {
    // Seeding makes each order reproducible, and the seed is printed with the checks so that a
    // failing order can be run again.
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        AssetRandom::Seed(seed);
        ListIntAsset numbers("numbers");
        // Each element is its index plus 10, so comparing the value with 10 + at shows in one step
        // that the selection follows the index.
        numbers._value = {10, 11, 12, 13, 14, 15, 16};
        IntAsset at("numbers.index");
        IntAsset value("numbers.value");
        numbers.selectedIndex = &at;
        numbers.selectedAsset = &value;
        std::vector<int> walk;
        // Fourteen steps are two full passes over seven elements: the first must hold seven
        // different indices, and the second must repeat it.
        for (int i = 0; i < 14; ++i) {
            numbers.Randomize();
            walk.push_back(at.Value());
            EXPECT_EQ(value.Value(), 10 + at.Value());
        }
        std::set<int> first(walk.begin(), walk.begin() + 7);
        EXPECT_EQ(first.size(), 7u) << seed;
        EXPECT_EQ(walk[6], 0) << seed; // the walk ends where the fresh list started
        // The same order again while nothing changes.
        EXPECT_TRUE(std::equal(walk.begin(), walk.begin() + 7, walk.begin() + 7)) << seed;

        // A dirty flag or a new size makes a new order of the new size.
        numbers.Value({1, 2, 3});
        at.Value(0);
        numbers.Randomize();
        // The map holds one entry per element, so shrinking the list from 7 to 3 must rebuild it.
        EXPECT_EQ(numbers.randomMap->size(), 3u);
        // Setting the flag by hand asks for a new order although the size is unchanged. Randomize
        // clears it, so the order is not rebuilt on each later call.
        numbers.randomListDirty = true;
        numbers.Randomize();
        EXPECT_FALSE(numbers.randomListDirty);
    }
}

TEST_F(ListAssetTest, TextFormsReplaceTheList) {
    IntAsset total("theme.total");
    list.TotalItems = &total;
    std::vector<std::vector<std::string>> heard;
    list.AddListener(&heard, [&](const std::vector<std::string>& v) { heard.push_back(v); });

    struct Case {
        const char* text;
        std::vector<std::string> expected;
    };
    // Parts are split at semicolons and trimmed. Text of blanks alone gives one empty string and
    // not an empty list, so the total is 1 in that case.
    for (const Case& c : {Case{" a ; b;c ", {"a", "b", "c"}}, Case{"   ", {""}}, Case{"one", {"one"}}}) {
        list.FromString(c.text);
        EXPECT_EQ(list.Value(), c.expected) << c.text;
        EXPECT_EQ(heard.back(), c.expected) << c.text;
        EXPECT_EQ(total.Value(), static_cast<int>(c.expected.size())) << c.text;
    }
    // Empty text is refused, unlike blanks, so the list keeps "one" from the last case.
    list.FromString("");
    EXPECT_EQ(list.Value(), std::vector<std::string>{"one"});

    ListIntAsset numbers("numbers");
    numbers.FromString("1;x;3");
    // An unreadable part becomes 0 and is not dropped, so the elements after it keep their
    // positions. The empty part in the float list below behaves the same way.
    EXPECT_EQ(numbers.Value(), (std::vector<int32_t>{1, 0, 3}));
    FloatCollectionAsset speeds("speeds");
    speeds.FromString("0.5;;2");
    EXPECT_EQ(speeds.Value(), (std::vector<float>{0.5f, 0, 2}));
}

TEST_F(ListAssetTest, CollectionChecksTheIndexAndBindsOnceFromJson) {
    engine::LogCapture capture;
    FloatCollectionAsset speeds("speeds");
    IntAsset at("speeds.index");
    FloatAsset speed("speeds.value");
    speeds.selectedIndex = &at;
    speeds.selectedAsset = &speed;
    // The index has no parent here, so the binding has to come from loading the JSON. It selects
    // element 0, which is 1.5.
    speeds.FromJson("[1.5, 2.5]");
    EXPECT_TRUE(speeds._binded);
    EXPECT_EQ(speed.Value(), 1.5f);
    at.Value(1);
    EXPECT_EQ(speed.Value(), 2.5f);

    // Indices outside 0 to 1 are reported and leave the selected value as it was, so speed still
    // holds the 2.5 of index 1.
    at.Value(-1);
    at.Value(2);
    EXPECT_EQ(speed.Value(), 2.5f);
    EXPECT_TRUE(capture.HasWarning("Invalid Index -1"));
    EXPECT_TRUE(capture.HasWarning("Invalid Index 2"));

    // Already bound: new contents, the old selected element stays until the index moves.
    speeds.FromJson("[9, 8]");
    EXPECT_EQ(speeds.Value(), (std::vector<float>{9, 8}));
    EXPECT_EQ(speed.Value(), 2.5f);
    speeds.FromJson("not json");
    EXPECT_EQ(speeds.Value(), (std::vector<float>{9, 8}));
}

TEST_F(ListAssetTest, SessionCountsOneUpPerRun) {
    engine::LogCapture capture;
    for (int run = 1; run <= 2; ++run) {
        // A new asset stands for a new app start. Its first read takes the saved count, adds one
        // and stores the result, so the second run finds 1 and gives 2.
        SessionAsset session("app.session");
        EXPECT_EQ(session.Value(), run);
        EXPECT_EQ(engine::Prefs::GetInt("SEGMENT_SESSION"), run);
        EXPECT_TRUE(capture.Has(engine::LogLevel::Info, "Set session " + std::to_string(run)));
        engine::Runtime::Reset(); // the next app start reads the saved store again
    }
}

} // namespace
