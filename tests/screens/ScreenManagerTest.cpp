// The screen manager: a screen per game state, popups scaled in and out on the simulated clock,
// the back key's order and rules per state, the hold on an interruption, the first launch.
#include <algorithm>
#include <glm/vec3.hpp>

#include "assets/BoolAsset.h"
#include "catalog/SongCardAsset.h"
#include "engine/Log.h"
#include "engine/ui/Label.h"
#include "screens/BackButtonAsset.h"
#include "screens/ToastMessage.h"
#include "tests/screens/ScreensFixture.h"

namespace {

using Names = std::vector<std::string>;

// Drives the main scene by writing the shared state and popup assets or by simulating keys,
// presses and interruptions, then checks which objects are active, what those assets hold and what
// the journal recorded. Tests that need the scene call Build() first, which also steps one frame;
// the back key's list is tested without it. A check straight after a write sees what happens at
// once, while animations and key taps need frames stepped through Frames, Seconds or Back.
class ScreenManager : public ScreensFixture {};

TEST_F(ScreenManager, EachStateShowsItsScreenAndTheJournalKeepsTheOrder) {
    Build();
    struct Case {
        GameState state;
        const char* shown;
    };
    // Play comes twice, on either side of Hold_Tutorial, to show that the run screen stays up
    // under the hold layer and is still there afterwards.
    const Case cases[] = {{GameState::LoadSong, "UI_LoadingSong"},
                          {GameState::Tutorial, "UI_Tutorial"},
                          {GameState::Start, "UI_GamePlay"},
                          {GameState::Play, "UI_GamePlay"},
                          {GameState::Hold_Tutorial, "UI_HoldTutorial"},
                          {GameState::Play, "UI_GamePlay"},
                          {GameState::End, "UI_End"},
                          {GameState::Menu, "UI_Home"}};
    for (const Case& c : cases) {
        state->Value(c.state);
        EXPECT_TRUE(Shown(c.shown)) << EnumName(c.state);
    }
    EXPECT_FALSE(Shown("UI_HoldTutorial"));
    // The journal holds one name per state written, in order. Build() itself adds none, although
    // it does add the first two views checked below.
    EXPECT_EQ(journal.screens,
              (Names{"LoadSong", "Tutorial", "Start", "Play", "Hold_Tutorial", "Play", "End", "Menu"}));
    // A screen that stays (the run screen under the hold layer) is not shown a second time.
    EXPECT_EQ(journal.views,
              (Names{"UI_Home", "ListSongCardView", "UI_LoadingSong", "UI_Tutorial", "UI_GamePlay",
                     "UI_HoldTutorial", "UI_End", "UI_Home", "ListSongCardView"}));
}

TEST_F(ScreenManager, PopupsScaleInAndOutAndTheSameStateTwiceDoesNotReplay) {
    Build();
    // Find does not see an inactive object, so the box is looked up again once the popup has been
    // written. The pointer kept from then on is what lets the later checks see the box go
    // inactive.
    engine::GameObject* box = engine::GameObject::Find("MessageBoxPopup");
    ASSERT_EQ(box, nullptr); // inactive until shown
    popup->Value(PopupState::Message);
    box = engine::GameObject::Find("MessageBoxPopup");
    ASSERT_NE(box, nullptr);
    // The scale is animated on the first child, not on the popup's root, so the root's active flag
    // and the panel's scale are checked separately.
    engine::Transform& panel = box->transform().GetChild(0);
    EXPECT_EQ(panel.localScale(), glm::vec3(0.0f));
    // Seconds rounds to whole frames at 60 a second: 0.15 gives 9 frames, part of the way in, and
    // the 0.2 below adds 12, so 21 frames in all see the scale-in finished.
    Seconds(0.15f);
    EXPECT_GT(panel.localScale().x, 0.3f);
    EXPECT_LT(panel.localScale().x, 1.0f);
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(panel.localScale().x, 1.0f);
    popup->Value(PopupState::Message); // no second animation
    Frames(1);
    EXPECT_FLOAT_EQ(panel.localScale().x, 1.0f);

    // Another popup: the box scales out over 0.15 s and then goes; the question comes in.
    popup->Value(PopupState::YesNo);
    EXPECT_TRUE(box->activeSelf());
    EXPECT_TRUE(Shown("YesNoPopup"));
    // Six frames are 0.1 s, still inside the scale-out; the next six make 0.2 s, past its end.
    Seconds(0.1f);
    EXPECT_TRUE(box->activeSelf());
    Seconds(0.1f);
    EXPECT_FALSE(box->activeSelf());

    // Shown again while it scales out: it turns round and stays.
    popup->Value(PopupState::Message);
    Seconds(0.4f);
    popup->Value(PopupState::None);
    // Three frames into the scale-out Message is written again. The half second that follows is
    // far longer than the 0.15 s left to a hide, so a hide that had not been cancelled would have
    // switched the box off by the check.
    Seconds(0.05f);
    popup->Value(PopupState::Message);
    Seconds(0.5f);
    EXPECT_TRUE(box->activeSelf());
    EXPECT_FLOAT_EQ(panel.localScale().x, 1.0f);

    // An entry without a tween object comes and goes at once.
    auto* plain = engine::GameObject::Create("Plain");
    plain->SetActive(false);
    // Added after Build(), so the manager has to look through its list at each change rather than
    // rely on what it held at the start.
    manager->popup.push_back({PopupState::Rating, plain, nullptr});
    popup->Value(PopupState::Rating);
    EXPECT_TRUE(plain->activeSelf());
    popup->Value(PopupState::None);
    EXPECT_FALSE(plain->activeSelf());
    // An entry whose object is gone is skipped.
    engine::GameObject::Destroy(plain);
    Frames(1);
    popup->Value(PopupState::Rating);

    // The second write of Message tells nobody.
    EXPECT_EQ(journal.popups, (Names{"Message", "YesNo", "Message", "Message", "Rating", "Rating"}));
    // Message is in the popup journal three times but its box is here only twice, because turning
    // round during the scale-out is not a new showing. The last Rating adds no view either, as its
    // object is gone.
    EXPECT_EQ(journal.views, (Names{"UI_Home", "ListSongCardView", "MessageBoxPopup", "YesNoPopup",
                                    "MessageBoxPopup", "Plain"}));
}

TEST_F(ScreenManager, TheBackKeyGoesToTheTopPopupThenTheScreen) {
    auto* lists = AssetRegistry::Get<BackButtonAsset>("ui.back.button");
    Names calls;
    int a = 0, b = 0, screen = 0;
    lists->OnKeyBack(); // nothing registered: nothing happens
    // The addresses of the three ints serve only as keys by which a callback can be removed; their
    // values are never read.
    lists->RegisterBackButtonEvent(UI_Type::Screen, nullptr, {&screen, [&] { calls.push_back("screen"); }});
    lists->RegisterBackButtonEvent(UI_Type::Popup, nullptr, {&a, [&] { calls.push_back("a"); }});
    // This callback removes itself while it is being called, so the list must allow an entry to go
    // during its own call.
    lists->RegisterBackButtonEvent(UI_Type::Popup, nullptr, {&b, [&] {
                                                                 calls.push_back("b");
                                                                 lists->RemoveCallBack(UI_Type::Popup,
                                                                                       nullptr, &b);
                                                             }});
    lists->OnKeyBack();
    EXPECT_EQ(calls, (Names{"b"}));
    // Removes a callback that has not run yet. With no popup left, the key falls through to the
    // screen, which stays registered and so answers both presses.
    lists->RemoveCallBack(UI_Type::Popup, nullptr, &a);
    lists->OnKeyBack();
    lists->OnKeyBack();
    EXPECT_EQ(calls, (Names{"b", "screen", "screen"}));
}

TEST_F(ScreenManager, BackKeyRulesPerState) {
    Build();
    struct Case {
        GameState state;
        PopupState open;
        GameState stateAfter;
        PopupState popupAfter;
        const char* toast;
    };
    // With nothing open, Back in the menu asks about leaving, and a second Back only closes that
    // question. Waiting ignores the key, and the hold layer swallows it without the toast that
    // Play shows. After a loading error one press both closes the popup and returns to the menu.
    const Case cases[] = {
        {GameState::Menu, PopupState::None, GameState::Menu, PopupState::ExitGame, ""},
        {GameState::Menu, PopupState::ExitGame, GameState::Menu, PopupState::None, ""},
        {GameState::Menu, PopupState::Message, GameState::Menu, PopupState::None, ""},
        {GameState::Menu, PopupState::Waiting, GameState::Menu, PopupState::Waiting, ""},
        {GameState::Play, PopupState::None, GameState::Play, PopupState::None, "You cannot back here"},
        {GameState::Hold_Tutorial, PopupState::None, GameState::Hold_Tutorial, PopupState::None, ""},
        {GameState::LoadSong, PopupState::DownLoadSongError, GameState::Menu, PopupState::None, ""},
    };
    for (const Case& c : cases) {
        state->Value(c.state);
        popup->Value(c.open);
        // Lets the popup finish scaling in, so the key meets it fully open.
        Seconds(0.4f);
        // The toast's label keeps its last text, so without this the Play row's message would
        // still be there for the rows that expect none.
        ToastMessage::Api()->txtMessage->text("");
        Back();
        EXPECT_EQ(state->Value(), c.stateAfter) << EnumName(c.state) << " " << EnumName(c.open);
        EXPECT_EQ(popup->Value(), c.popupAfter) << EnumName(c.state) << " " << EnumName(c.open);
        EXPECT_EQ(ToastMessage::Api()->txtMessage->text(), c.toast) << EnumName(c.state);
        // Some rows leave a popup open. It is closed here and given 12 frames, longer than the
        // 0.15 s scale-out, so the next row starts with none.
        popup->Value(PopupState::None);
        Seconds(0.2f);
    }
}

TEST_F(ScreenManager, AnInterruptionHoldsOnlyARunningGameAndATouchResumes) {
    Build();
    struct Case {
        GameState state;
        bool byPause; // minimised rather than the focus lost
        GameState after;
    };
    const Case cases[] = {{GameState::Menu, false, GameState::Menu},
                          {GameState::End, false, GameState::End},
                          {GameState::Play, false, GameState::Hold_Tutorial},
                          {GameState::Play, true, GameState::Hold_Tutorial}};
    for (const Case& c : cases) {
        state->Value(c.state);
        if (c.byPause)
            engine::Application::SetPaused(true);
        else
            engine::Application::SetFocused(false);
        EXPECT_EQ(state->Value(), c.after) << EnumName(c.state);
        // Both signals are restored whichever one the row used. Coming back must not resume the
        // run by itself: that is left to the press or key tested below.
        engine::Application::SetFocused(true);
        engine::Application::SetPaused(false);
        EXPECT_EQ(state->Value(), c.after) << "coming back changes nothing";
    }
    Frames(1);
    EXPECT_TRUE(engine::Ui::Press("UI_HoldTutorial"));
    EXPECT_EQ(state->Value(), GameState::Play);
    // On a desktop a key does what the press does.
    for (engine::KeyCode key : {engine::KeyCode::Space, engine::KeyCode::Return}) {
        state->Value(GameState::Hold_Tutorial);
        Frames(1);
        input.TapKey(key);
        Frames(1);
        EXPECT_EQ(state->Value(), GameState::Play);
    }
}

// The finger is lifted by writing true and then false to the touch asset. No frame is stepped
// before the check, so the hold has to come from the change itself.
TEST_F(ScreenManager, LiftingTheFingerHoldsOnlyTheFirstSongsFirstRun) {
    struct Case {
        int32_t song;
        bool willCheck, autoPlay;
        GameState after;
    };
    // Each later row changes one condition of the first: another song, no tutorial check due, or
    // autoplay on. Any one of them is enough to keep the run going.
    const Case cases[] = {{1, true, false, GameState::Hold_Tutorial},
                          {2, true, false, GameState::Play},
                          {1, false, false, GameState::Play},
                          {1, true, true, GameState::Play}};
    Build();
    auto* touch = AssetRegistry::Get<BoolAsset>("input.is.touch");
    for (const Case& c : cases) {
        AssetRegistry::Get<SongCardAsset>("song.selected")->Value(Song(c.song, "x"));
        AssetRegistry::Get<BoolAsset>("tutorial.will.check")->Value(c.willCheck);
        AssetRegistry::Get<BoolAsset>("run.autoplay")->Value(c.autoPlay);
        // The first row ends in Hold_Tutorial, so each row has to enter Play afresh.
        state->Value(GameState::Play);
        touch->Value(true);
        touch->Value(false);
        EXPECT_EQ(state->Value(), c.after) << c.song << c.willCheck << c.autoPlay;
    }
}

TEST_F(ScreenManager, TheFirstLaunchStartsTheFirstSongAtOnceAndOnlyOnce) {
    // Created before Build() so that it also catches warnings logged while the scene starts.
    engine::LogCapture log;
    Build(/*firstLaunch=*/true);
    Frames(1);
    EXPECT_EQ(state->Value(), GameState::LoadSong);
    EXPECT_EQ(AssetRegistry::Get<SongCardAsset>("song.selected")->Value().id, 1);
    // This is the same mark Build() sets for the other tests, so a later start finds the first
    // song already entered.
    EXPECT_EQ(engine::Prefs::GetInt("EnterTutorial"), 1);
    // Without a music player the loading fails and offers the way back to the menu.
    Frames(3);
    EXPECT_TRUE(log.HasWarning("No music player in the scene"));
    EXPECT_EQ(popup->Value(), PopupState::DownLoadSongError);
    Seconds(0.4f);
    EXPECT_TRUE(engine::Ui::Press("DownLoadSongErrorMenu"));
    EXPECT_EQ(state->Value(), GameState::Menu);
    EXPECT_EQ(popup->Value(), PopupState::None);
    EXPECT_EQ(journal.views, (Names{"UI_Home", "ListSongCardView", "UI_LoadingSong", "DownLoadSongError",
                                    "UI_Home", "ListSongCardView"}));
}

} // namespace
