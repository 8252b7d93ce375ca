// The in-play screen: the progress bar and its stars, the score and its punch, the endless
// banner over two rounds.
#include "screens/run/UI_GamePlay.h"
#include "assets/BoolAsset.h"
#include "assets/IntAsset.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "screens/run/GamePlayScreen.h"
#include "screens/run/TouchLayerLooks.h"
#include "screens/run/UI_EndlessMode.h"
#include "screens/run/UI_GamePlayCanvas.h"
#include "tests/screens/ScreensFixture.h"
#include "tests/support/LayoutCheck.h"
#include "visuals/Text3D.h"

namespace {

class GamePlay : public ScreensFixture {
protected:
    void Build(int32_t endNote, bool endless) {
        AssetRegistry::Get<IntAsset>("level.end.note.index")->Value(endNote);
        AssetRegistry::Get<BoolAsset>("level.endless.enabled")->Value(endless);
        engine::Prefs::SetInt("EnterTutorial", 1);
        MainScreens screens = BuildMainScreens(engine::GameObject::Create("Main"), &journal);
        play = BuildGamePlayScreen(screens.screenCanvas);
        screens.ShowIn(play.root, {GameState::Start, GameState::Play, GameState::Revive, GameState::End});
        DressRunTouchLayers(screens);
        screens.Finish();
        note = AssetRegistry::Get<IntAsset>("ball.note");
        score = AssetRegistry::Get<IntAsset>("run.score");
        state->Value(GameState::Play);
        Frames(2);
    }
    GamePlayScreen play;
    IntAsset* note = nullptr;
    IntAsset* score = nullptr;
};

TEST_F(GamePlay, TheStarsLightAtTheirPlatformsAndTheBarFollowsTheBall) {
    struct Row {
        int32_t end;
        int32_t v30, v60;
    };
    for (const Row& row : {Row{10, 3, 6}, Row{5, 2, 3}}) {
        SCOPED_TRACE(row.end);
        TearDown();
        SetUp();
        Build(row.end, false);
        EXPECT_EQ(play.progress->v30, row.v30);
        EXPECT_EQ(play.progress->v60, row.v60);
        EXPECT_EQ(play.progress->v90, row.end);
        std::vector<int32_t> litAt;
        for (int32_t i = 1; i <= row.end; ++i) {
            const int32_t before = play.progress->StarsShown();
            note->Value(i);
            if (play.progress->StarsShown() > before) litAt.push_back(i);
        }
        EXPECT_EQ(litAt, (std::vector<int32_t>{row.v30, row.v60, row.end}));
        EXPECT_FLOAT_EQ(play.progress->progress->fillAmount(), 1.0f);
    }
    note->Value(2);
    EXPECT_FLOAT_EQ(play.progress->progress->fillAmount(), 0.4f);
}

TEST_F(GamePlay, TheScoreIsPunchedWhenItRisesAndHiddenOutsideTheRun) {
    Build(10, false);
    // The score is the scene's 3D digits, under a holder the screen punches and hides.
    engine::GameObject* holder = engine::GameObject::Create("Score");
    auto* text = engine::GameObject::Create("Score3D", holder)->AddComponent<Text3D>();
    text->Font = Font3D::FromFont("score", "", "0123456789", 30);
    play.score->ShowOn(text);
    score->Value(12);
    Frames(3);
    EXPECT_EQ(text->Text(), "12");
    EXPECT_NE(holder->transform().localScale(), glm::vec3(1.0f)); // mid-punch
    Seconds(0.3f);
    EXPECT_EQ(holder->transform().localScale(), glm::vec3(1.0f));
    score->Value(-4); // a drop (never in play): the text follows, no punch
    Frames(3);
    EXPECT_EQ(text->Text(), "0");
    EXPECT_EQ(holder->transform().localScale(), glm::vec3(1.0f));
    state->Value(GameState::End);
    Frames(2);
    EXPECT_FALSE(holder->activeSelf());
    state->Value(GameState::Play);
    Frames(2);
    EXPECT_TRUE(holder->activeSelf());
    // Off the in-play screen (the menu over a paused scene) the digits go with the screen.
    state->Value(GameState::Menu);
    Frames(2);
    EXPECT_FALSE(holder->activeSelf());
    // The scene goes first: the screen lets go of its digits.
    engine::GameObject::Destroy(holder);
    Frames(1);
    state->Value(GameState::Play);
    score->Value(20);
    Frames(2);
}

TEST_F(GamePlay, ItsTextFitsAtEveryWindowSizeWithTheBannerUp) {
    Build(10, true);
    score->Value(98765);
    AssetRegistry::Get<IntAsset>("run.diamonds")->Value(123);
    note->Value(10);
    Seconds(0.7f);
    for (const std::string& problem : testsupport::LabelProblemsAtScreens(input))
        ADD_FAILURE() << problem;
}

TEST_F(GamePlay, TheSteeringHintShowsOnTheFirstRunsPreRunScreenOnly) {
    Build(10, false);
    for (GameState pre : {GameState::FirstTime_Tutorial, GameState::Tutorial, GameState::Hold_Tutorial}) {
        state->Value(pre);
        Frames(2);
        EXPECT_EQ(Shown("FirstTimeHint"), pre == GameState::FirstTime_Tutorial) << EnumName(pre);
        // The layers' own hints are the screen manager's; the labels added here are checked.
        for (const std::string& problem : testsupport::LabelProblemsAtScreens(input))
            if (problem.find("/Content/") != std::string::npos) ADD_FAILURE() << problem;
    }
    // The hint takes no press: the pre-run screen under it starts the run.
    state->Value(GameState::FirstTime_Tutorial);
    Frames(2);
    input.Tap({270, 480});
    Frames(3);
    EXPECT_EQ(state->Value(), GameState::Start);
}

TEST_F(GamePlay, TheEndlessBannerShowsAtTheEndOfTheFirstRoundAndGoesAtTheNext) {
    Build(10, true);
    std::vector<int32_t> shownAt;
    for (int32_t i = 1; i <= 32; ++i) {
        note->Value(i);
        if (Shown("EndlessBanner")) shownAt.push_back(i);
    }
    EXPECT_EQ(shownAt, (std::vector<int32_t>{10}));
    TearDown();
    SetUp();
    Build(10, false);
    note->Value(10);
    EXPECT_FALSE(Shown("EndlessBanner"));
}

} // namespace
