// Value assets: reads, writes, listeners, modes, the text forms and the variable names.
#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <vector>

#include "assets/AudioClipAsset.h"
#include "assets/BoolAsset.h"
#include "assets/ColorAsset.h"
#include "assets/FloatAsset.h"
#include "assets/IntAsset.h"
#include "assets/StringAsset.h"
#include "assets/Vector3Asset.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "tests/support/FreshRuntime.h"

namespace {

class ValueAssetTest : public testsupport::FreshRuntime {};

// Records every value it hears, so tests can check who was told what and in which order.
struct Recorder {
    // Kept in order of arrival, repeats included, so a test can see both how often and when it was
    // told.
    std::vector<int> heard;
    void OnValue(int value) { heard.push_back(value); }
};

// A composite that only counts how often it was asked to connect its parts.
struct CountingParent : IParentAsset {
    int connects = 0;
    void ConnectChildren() override { ++connects; }
};

TEST_F(ValueAssetTest, EqualWritesNotifyOnlyWithoutTheChangeCheck) {
    // With the check on, the second write of 4 is dropped as equal; with it off, both writes reach
    // the listener.
    for (bool checkChange : {true, false}) {
        IntAsset asset("ball.lives");
        asset.ShouldCheckChange = checkChange;
        Recorder recorder;
        asset.AddListener(&recorder, &Recorder::OnValue);
        asset.Value(4);
        asset.Value(4);
        EXPECT_EQ(recorder.heard, checkChange ? std::vector<int>{4} : std::vector<int>({4, 4}))
            << checkChange;
    }
}

TEST_F(ValueAssetTest, RuntimeModeStartsFromDefaultAndLeavesStoredValue) {
    IntAsset runtime("score.current");
    runtime.mode = AssetMode::Runtime;
    // The stored value is set to 7 to show that runtime mode neither reads nor changes it. Reads
    // start from the default 0, and the write of 3 goes to the current value alone.
    runtime._value = 7;
    EXPECT_EQ(runtime.Value(), 0);
    runtime.Value(3);
    EXPECT_EQ(runtime.Value(), 3);
    EXPECT_EQ(runtime._value, 7);

    IntAsset persistent("score.best");
    persistent._value = 7;
    EXPECT_EQ(persistent.Value(), 7);
    persistent.Value(9);
    EXPECT_EQ(persistent.Value(), 9);
    // The mode was left at its default here, in which reads and writes use the stored value and
    // the current one stays at 0.
    EXPECT_EQ(persistent._current, 0);
}

TEST_F(ValueAssetTest, ToolsWriteBothValuesWithoutTheChangeCheck) {
    // Outside play mode a write stores into both values whatever the asset's mode is, and skips
    // the comparison with the old value. That is why writing 0 over 0 is heard too.
    engine::Application::SetPlaying(false);
    IntAsset asset("tool.value");
    asset.mode = AssetMode::Runtime;
    Recorder recorder;
    asset.AddListener(&recorder, &Recorder::OnValue);
    asset.Value(0);
    asset.Value(5);
    EXPECT_EQ(recorder.heard, std::vector<int>({0, 5}));
    EXPECT_EQ(asset._value, 5);
    EXPECT_EQ(asset._current, 5);
}

TEST_F(ValueAssetTest, RefusedWritesWarnAndChangeNothing) {
    engine::LogCapture capture;
    IntAsset frozen("ball.speed");
    frozen._value = 2;
    // This flag freezes the asset against writes. The text form runs into the same refusal, so
    // neither 5 nor 8 replaces the 2.
    frozen.keepValue = true;
    Recorder recorder;
    frozen.AddListener(&recorder, &Recorder::OnValue);
    frozen.Value(5);
    frozen.FromString("8");
    EXPECT_EQ(frozen.Value(), 2);
    EXPECT_TRUE(capture.HasWarning("ball.speed: force don't change value"));

    IntAsset odd("odd.mode");
    // The cast makes a mode that no named member stands for, to reach the branch that reports an
    // unsupported mode and refuses the write.
    odd.mode = static_cast<AssetMode>(5);
    odd.AddListener(&recorder, &Recorder::OnValue);
    odd.Value(5);
    EXPECT_TRUE(capture.HasWarning("Something wrong - unsupported mode: 5"));
    // The recorder listens to both assets, so this covers the frozen one and the odd one together.
    EXPECT_TRUE(recorder.heard.empty());
}

TEST_F(ValueAssetTest, ListenersAreMembersOnceAndHearInOrderBeforeTheEvent) {
    IntAsset asset("order");
    std::vector<std::string> calls;
    Recorder recorder;
    asset.AddListener(&recorder, &Recorder::OnValue);
    // The same object and member function count as one registration however often they are added,
    // so one write is heard once.
    asset.AddListener(&recorder, &Recorder::OnValue);
    // This plain callback is registered before the typed lambda yet runs after all typed
    // listeners, because the event is raised last.
    asset.AddListenner(&calls, [&] { calls.push_back("evt"); });
    asset.AddListener(&calls, [&](int v) { calls.push_back("typed " + std::to_string(v)); });
    // Re-adding moves the recorder behind the lambda.
    asset.AddListener(&recorder, &Recorder::OnValue);
    // A lambda may share the recorder's address as its key without replacing the member function
    // registered for that object; both are called.
    asset.AddListener(&recorder, [&](int) { calls.push_back("recorder key"); });
    asset.Value(1);
    EXPECT_EQ(recorder.heard, std::vector<int>{1});
    EXPECT_EQ(calls, std::vector<std::string>({"typed 1", "recorder key", "evt"}));

    // Just the member function is removed. The lambda under the same key stays, and it is the last
    // to be called once the plain callback is gone.
    asset.RemoveListener(&recorder, &Recorder::OnValue);
    asset.RemoveListenner(&calls);
    // Notifies without writing, so the remaining listeners run although the value is still 1.
    asset.NotifyChange();
    EXPECT_EQ(recorder.heard, std::vector<int>{1});
    EXPECT_EQ(calls.back(), "recorder key");
}

TEST_F(ValueAssetTest, ListenerThatWritesAgainLetsLaterListenersSeeTheNewerValue) {
    IntAsset asset("state");
    std::vector<std::pair<int, int>> later; // (argument, Value() at the time)
    asset.AddListener(&asset, [&](int v) {
        // The condition ends the recursion: the nested write of 2 calls this listener again, and
        // that call writes nothing.
        if (v == 1) asset.Value(2);
    });
    asset.AddListener(&later, [&](int v) { later.emplace_back(v, asset.Value()); });
    asset.Value(1);
    // The nested write finishes its whole round before the outer one goes on, so the later
    // listener hears 2 first and then 1. Value() is already 2 both times, so the argument may be
    // older than the asset's value.
    EXPECT_EQ(later, (std::vector<std::pair<int, int>>{{2, 2}, {1, 2}}));
}

TEST_F(ValueAssetTest, InitRunsOnceAndConnectsTheParent) {
    engine::LogCapture capture;
    CountingParent parent;
    IntAsset asset("list.index");
    asset.parentAsset = &parent;
    // The first use, a read here, initializes the asset and connects the parent. The write after
    // it must not connect again.
    asset.Value();
    asset.Value(3);
    EXPECT_EQ(parent.connects, 1);
    // An explicit second Init is reported and does nothing else, so the parent is still asked just
    // once.
    asset.Init();
    EXPECT_TRUE(capture.HasWarning("list.index ---> Inited before"));
    EXPECT_EQ(parent.connects, 1);
}

TEST_F(ValueAssetTest, FromStringUsesTheConfigurationParser) {
    engine::LogCapture capture;
    IntAsset number("ball.count");
    number._value = 5;
    // Unreadable text is not refused: it warns and writes 0 over the 5.
    number.FromString("abc");
    EXPECT_EQ(number.Value(), 0);
    EXPECT_TRUE(capture.HasWarning("Parse int fail: val abc"));
    number.FromString("+12");
    EXPECT_EQ(number.Value(), 12);

    struct BoolCase {
        const char* text;
        bool start;
        bool expected;
    };
    // A single character decides: "1" is true, and "0" or "x" false. The word "true" is too long
    // for the parser, gives no result and is reported, so that flag keeps its starting value.
    for (const BoolCase& c : {BoolCase{"1", false, true}, BoolCase{"0", true, false},
                              BoolCase{"x", true, false}, BoolCase{"true", false, false}}) {
        BoolAsset flag("sound.on");
        flag._value = c.start;
        flag.FromString(c.text);
        EXPECT_EQ(flag.Value(), c.expected) << c.text;
    }
    EXPECT_TRUE(capture.HasWarning("Parse fail, value [true] name [sound.on] value length [4]: "));

    Vector3Asset offset("camera.offset");
    offset.FromString("1,2,3");
    EXPECT_EQ(offset.Value(), glm::vec3(1, 2, 3));
    // Two parts are not a vector, and the offset becomes zero instead of keeping (1, 2, 3).
    offset.FromString("1,2");
    EXPECT_EQ(offset.Value(), glm::vec3(0));

    ColorAsset tint("theme.tint");
    // The configuration parser has no form for colors, so even four well-formed numbers are
    // reported; colors are read from JSON instead.
    tint.FromString("1,0,0,1");
    EXPECT_TRUE(capture.HasWarning("Parse fail, value [1,0,0,1] name [theme.tint] value length [7]: "));

    // Clearing first lets the last check compare the complete list of warnings with the single one
    // that empty text gives.
    capture.Clear();
    number.FromString("");
    EXPECT_EQ(number.Value(), 12);
    EXPECT_EQ(capture.Warnings(), std::vector<std::string>{"Invalid value - should not be null or empty!"});
}

TEST_F(ValueAssetTest, JsonFormsReadBackAndBadJsonChangesNothing) {
    engine::LogCapture capture;
    ColorAsset tint("theme.tint");
    tint.Value(Color{0.25f, 0.5f, 1, 1});
    EXPECT_EQ(tint.ToJson(), R"({"a":1.0,"b":1.0,"g":0.5,"r":0.25})");
    ColorAsset copy("theme.copy");
    // Members missing from the JSON read as 0, so b and a are 0 here and not left at some earlier
    // value.
    copy.FromJson(R"({"r":0.25,"g":0.5})");
    EXPECT_EQ(copy.Value(), (Color{0.25f, 0.5f, 0, 0}));
    copy.FromOtherAsset(tint);
    EXPECT_EQ(copy.Value(), tint.Value());

    // Three kinds of bad input follow: a member of the wrong type, text that is not JSON, and
    // empty text. Each is reported, and the color copied from tint stays whole.
    copy.FromJson(R"({"r":"red"})");
    copy.FromJson("{broken");
    copy.FromJson("");
    EXPECT_EQ(copy.Value(), tint.Value());
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "parse json error: "));
    // The warning carries the rejected text after a blank line, which helps to find the source of
    // broken data.
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "\n\n{broken"));
    EXPECT_TRUE(capture.HasWarning("Invalid json - should not be null or empty!"));
    StringAsset text("theme.name");
    text.Value("red");
    // Copying works between assets of the same value type; a string asset as the source of a color
    // throws.
    EXPECT_ANY_THROW(copy.FromOtherAsset(text));
}

TEST_F(ValueAssetTest, FloatAndBoolKeepPlainTextForms) {
    // The values cover a fraction with no exact binary form, a negative, a very small and a nearly
    // maximal float, and a whole number. Each must come back exactly equal, so the text needs
    // enough digits.
    for (float value : {0.1f, -2.5f, 1e-7f, 3.4e38f, 100.0f}) {
        FloatAsset volume("sound.volume");
        volume.Value(value);
        FloatAsset restored("sound.volume");
        restored.FromJson(volume.ToJson());
        EXPECT_EQ(restored.Value(), value) << volume.ToJson();
    }
    FloatAsset volume("sound.volume");
    volume.Value(0.5f);
    EXPECT_EQ(volume.ToJson(), "0.5");
    volume.FromJson("loud");
    EXPECT_EQ(volume.Value(), 0.5f);

    BoolAsset haptics("haptics.on");
    EXPECT_EQ(haptics.ToJson(), "False");
    // Letter case does not matter when reading, although the written form is capitalized.
    haptics.FromJson("TRUE");
    EXPECT_TRUE(haptics.Value());
    // A word that is neither true nor false leaves the flag as it was, here true.
    haptics.FromJson("yes");
    EXPECT_TRUE(haptics.Value());
    BoolAsset copy("haptics.copy");
    copy.FromOtherAsset(haptics);
    EXPECT_TRUE(copy.Value());
}

TEST_F(ValueAssetTest, SetValueTakesWhatTheGeneralParserReads) {
    engine::LogCapture capture;
    IntAsset number("debug.number");
    number.SetValue("12");
    EXPECT_EQ(number.Value(), 12);
    // As with the configuration parser, an unreadable number becomes 0. Empty text, tried below,
    // is refused and keeps the old value.
    number.SetValue("abc");
    EXPECT_EQ(number.Value(), 0);
    number.Value(4);
    number.SetValue("");
    EXPECT_EQ(number.Value(), 4);
    EXPECT_TRUE(capture.HasWarning("Value cannot be empty"));

    ColorAsset tint("debug.tint");
    // Colors are given as JSON here; broken JSON leaves the last good color in place.
    tint.SetValue(R"({"r":1})");
    EXPECT_EQ(tint.Value(), (Color{1, 0, 0, 0}));
    tint.SetValue("{broken");
    EXPECT_EQ(tint.Value(), (Color{1, 0, 0, 0}));
    BoolAsset flag("debug.flag");
    // The flag accepts "1" through FromString but not through SetValue, which has no conversion
    // for bool and just warns.
    flag.SetValue("1");
    EXPECT_FALSE(flag.Value());
    EXPECT_TRUE(capture.HasWarning("Unsupported value with type: bool"));
}

TEST_F(ValueAssetTest, VariableNamesAndCacheNames) {
    struct Case {
        const char* name;
        bool replaceSuffix;
        const char* suffix;
        const char* variable;
    };
    for (const Case& c :
         {Case{"ball.jump.height", false, "", "ballJumpHeight"}, Case{"speed..max", false, "", "speedMax"},
          Case{"trailing.", false, "", "trailing"}, Case{"game.speed_b", true, "_b", "gameSpeed"},
          Case{"game.speed_b", false, "_b", "gameSpeed_b"}, Case{"a_b.c_b", true, "_b", "aC"}}) {
        // Dots separate words, and each word after the first gets a capital; empty words, as in
        // "speed..max", vanish. The suffix is removed wherever it occurs, and before the joining:
        // "a_b.c_b" becomes "a.c" and then "aC".
        EXPECT_EQ(Asset::StringToVariableName(c.name, c.replaceSuffix, c.suffix), c.variable) << c.name;
    }
    IntAsset asset("ball.jump.height");
    asset.suffixName = "_hard";
    // The cache name keeps the words as they are and turns the dots into underscores. The suffix
    // does not occur in this name, so asking for its removal below changes nothing.
    EXPECT_EQ(asset.CacheName(), "ball_jump_height");
    EXPECT_EQ(asset.getAssetVariableName(true), "ballJumpHeight");
}

TEST_F(ValueAssetTest, SmallKindBehaviours) {
    IntAsset counter("run.count");
    ++counter;
    ++counter;
    --counter;
    EXPECT_EQ(counter.Value(), 1);
    EXPECT_EQ(counter.ToString(), "1");
    // ValueOf accepts a null asset and gives the type's default, so callers need no check for an
    // asset that was not wired.
    EXPECT_EQ(ValueOf(static_cast<IntAsset*>(nullptr)), 0);
    EXPECT_EQ(ValueOf(static_cast<StringAsset*>(nullptr)), "");
    EXPECT_EQ(ValueOf(&counter), 1);

    AudioClipAsset clip("music.clip");
    EXPECT_EQ(clip.Value(), nullptr);
    EXPECT_TRUE(clip._inited);
    // The text form of a clip is the asset's name, so it works even while the clip itself is null.
    EXPECT_EQ(clip.ToString(), "music.clip");

    // The cast needs the exact stored type and throws on another, so this also confirms that the
    // value is held as int32_t.
    EXPECT_EQ(std::any_cast<int32_t>(counter.getTValue()), 1);
    EXPECT_EQ(counter.getTypeT(), typeid(int32_t));
    counter.ViewCurrentValue();
    EXPECT_EQ(counter._value, 1);
}

} // namespace
