// A group of the tuning panel: its button shows and hides its controls, kinds without a control
// are skipped without a word, and a template that is not a control is reported.
#include "assets/ColorAsset.h"
#include "assets/FloatAsset.h"
#include "assets/StringAsset.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "screens/debug/AssetConfigGroup.h"
#include "screens/debug/VSlider.h"
#include "tests/screens/TuningFixture.h"

namespace {

// Covers a group built two ways: by an AssetConfigGroup component during a frame, and by calling
// Init directly on a local group. Both tests start the log capture before the controls are built,
// because the warnings, or their absence, are part of the expected result.
class VariableGroupTest : public TuningFixture {};

TEST_F(VariableGroupTest, TheButtonHidesAndShowsTheControlsAndKindsWithoutAControlAreSkipped) {
    auto* config = list->AddComponent<AssetConfigGroup>();
    VariableGroup camera;
    camera.groupName = "camera";
    // The colour sits second of four, so the count of three below also shows that skipping it does
    // not stop the assets after it.
    camera.lstAsset = {AssetRegistry::Get("camera.offset.y"),
                       AssetRegistry::Create<ColorAsset>("tuning.tint"), AssetRegistry::Get("level.tracks"),
                       AssetRegistry::Get("ball2.enable")};
    // The group is copied in here, so what gets built is read from config->groups.front() and not
    // from camera.
    config->groups.push_back(camera);
    engine::LogCapture log;
    Frames(1);
    VariableGroup& group = config->groups.front();
    EXPECT_TRUE(log.Warnings().empty());
    ASSERT_EQ(group._configInited.size(), 3u); // no control for the colour
    EXPECT_EQ(group._txtGroupName->text(), "camera");
    const float shownHeight = config->Stack();

    ASSERT_TRUE(engine::Ui::Press("Editor_GroupButton"));
    for (engine::GameObject* control : group._configInited)
        EXPECT_FALSE(control->activeSelf());
    EXPECT_LT(config->Stack(), shownHeight);
    ASSERT_TRUE(engine::Ui::Press("Editor_GroupButton"));
    for (engine::GameObject* control : group._configInited)
        EXPECT_TRUE(control->activeSelf());
    EXPECT_FLOAT_EQ(config->Stack(), shownHeight);
}

TEST_F(VariableGroupTest, ATemplateThatIsNotAControlIsReportedAndAMissingOneSkipped) {
    class Plain : public StringAsset {
    public:
        std::string EditorAssetId() const override { return "Editor_Plain"; }
    };
    class Unknown : public StringAsset {
    public:
        std::string EditorAssetId() const override { return "Editor_NotRegistered"; }
    };
    // This template exists and can be instantiated, but it carries only a RectTransform, so the
    // search for a control on it fails.
    engine::Templates::Register("Editor_Plain",
                                [](engine::GameObject& root) { root.AddComponent<engine::RectTransform>(); });
    auto plain = std::make_unique<Plain>();
    plain->name("tuning.plain");
    auto unknown = std::make_unique<Unknown>();
    unknown->name("tuning.unknown");
    VariableGroup group;
    group.groupName = "odd";
    group.lstAsset = {AssetRegistry::Add(std::move(plain)), AssetRegistry::Add(std::move(unknown))};
    engine::LogCapture log;
    group.Init(list, "Editor_GroupButton");
    // The whole list is compared, so the unregistered template must stay silent while the plain
    // one gives exactly one warning.
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{"Cannot cast target to VAssetConfig Editor_Plain"});
    EXPECT_EQ(group._configInited.size(), 1u);
    // The cache records whether a template was found, not whether it was usable: Editor_Plain is
    // true in spite of its warning.
    EXPECT_EQ(group._cacheResourceLoad,
              (std::map<std::string, bool>{{"Editor_NotRegistered", false}, {"Editor_Plain", true}}));
}

} // namespace
