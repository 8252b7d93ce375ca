// The message popups pressed by their buttons' names, the waiting spinner's signals, the toast's
// timing and the song list's buttons.
#include "catalog/SongCardAsset.h"
#include "engine/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "screens/MessageAsset.h"
#include "screens/PopupSetting.h"
#include "screens/ToastMessage.h"
#include "screens/WaitingPopup.h"
#include "screens/YesNoPopup.h"
#include "screens/songlist/SongCard.h"
#include "tests/screens/ScreensFixture.h"

namespace {

// Exercises the popups over the menu: each test opens one by writing the popup state or through a
// message call, waits for its animation, presses buttons by name and checks which state is left.
// The question and the spinner also report through events shared by the whole class, so listeners
// added by a test must be removed before its local variables go. Simulated seconds drive all the
// timing, which lets the tests check both sides of a time limit.
class Popups : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        Build();
        state->Value(GameState::Menu);
        message = AssetRegistry::Get<MessageAsset>(MessageAsset::AssetName);
    }
    // Opens the popup and lets its scale-in end.
    void Open(PopupState which) {
        popup->Value(which);
        Seconds(0.35f);
    }
    MessageAsset* message = nullptr;
};

TEST_F(Popups, TheMessageBoxClosesFromItsButtonsOnlyForADisplayOnlyMessage) {
    message->ShowMessage({"Download finished", true, true, false});
    Seconds(0.35f);
    EXPECT_EQ(engine::GameObject::Find("Message")->GetComponent<engine::Label>()->text(),
              "Download finished");
    // Both presses reach their buttons, yet the popup stays open; for this message only the close
    // button ends it.
    EXPECT_TRUE(engine::Ui::Press("MessageYes"));
    EXPECT_TRUE(engine::Ui::Press("MessageNo"));
    EXPECT_EQ(popup->Value(), PopupState::Message);
    EXPECT_TRUE(engine::Ui::Press("MessageClose"));
    EXPECT_EQ(popup->Value(), PopupState::None);
    // Lets the closing popup finish before the next one opens.
    Seconds(0.2f);

    // This message is the display-only kind: the no button is hidden and yes alone closes the box.
    message->ShowNotEnoughDiamond();
    Seconds(0.35f);
    EXPECT_EQ(engine::GameObject::Find("Message")->GetComponent<engine::Label>()->text(),
              "Not enough diamond!");
    EXPECT_FALSE(Shown("MessageNo"));
    EXPECT_TRUE(engine::Ui::Press("MessageYes"));
    EXPECT_EQ(popup->Value(), PopupState::None);
}

TEST_F(Popups, TheQuestionShowsEachCallersTextAndAnswersIt) {
    std::vector<std::string> answers;
    for (const char* song : {"Sunrise Hop", "Paper Lanterns"}) {
        YesNoPopup::Title() = "Do you want to\nremove this song?";
        YesNoPopup::Content() = song;
        // Clears a listener left under the same key, so one press cannot give two answers.
        YesNoPopup::OnYes().Remove(engine::EventKey(this));
        YesNoPopup::OnYes().Add(engine::EventKey(this), [this, &answers] {
            // Reads the label while the question is still open, which proves that the text on
            // screen is this caller's and not the previous one's.
            answers.push_back(engine::GameObject::Find("Content")->GetComponent<engine::Label>()->text());
            // The listener holds a reference to the local answers, so it takes itself off as soon
            // as it has answered.
            YesNoPopup::OnYes().Remove(engine::EventKey(this));
            popup->Value(PopupState::None);
        });
        Open(PopupState::YesNo);
        EXPECT_TRUE(engine::Ui::Press("YesNoYes"));
        Seconds(0.2f);
    }
    EXPECT_EQ(answers, (std::vector<std::string>{"Sunrise Hop", "Paper Lanterns"}));
    // Nobody listening to no: the question still goes away.
    Open(PopupState::YesNo);
    EXPECT_TRUE(engine::Ui::Press("YesNoNo"));
    EXPECT_EQ(popup->Value(), PopupState::None);
}

TEST_F(Popups, TheExitQuestionQuitsOrStays) {
    Open(PopupState::ExitGame);
    // No is tried first, because the check that nothing asked to quit means something only before
    // yes is pressed.
    EXPECT_TRUE(engine::Ui::Press("ExitGameNo"));
    EXPECT_EQ(popup->Value(), PopupState::None);
    EXPECT_FALSE(engine::Engine::quitRequested());
    Seconds(0.2f);
    Open(PopupState::ExitGame);
    EXPECT_TRUE(engine::Ui::Press("ExitGameYes"));
    EXPECT_TRUE(engine::Engine::quitRequested());
}

TEST_F(Popups, TheSettingsToolOpensOnTheThirdPressAndReopeningCountsAgain) {
    auto* tool = engine::GameObject::Create("Tool");
    tool->SetActive(false);
    Open(PopupState::Settings);
    auto* settings = engine::GameObject::Find("PopupSetting")->GetComponent<PopupSetting>();
    settings->activeToolGM = tool;
    engine::Ui::Press("SettingsSecret");
    engine::Ui::Press("SettingsSecret");
    EXPECT_TRUE(engine::Ui::Press("SettingsClose"));
    Seconds(0.2f);
    Open(PopupState::Settings);
    // Two presses before closing and two after make four in all, but only two since reopening, so
    // the tool stays hidden; the next press is the third of this opening and shows it.
    engine::Ui::Press("SettingsSecret");
    engine::Ui::Press("SettingsSecret");
    EXPECT_FALSE(tool->activeSelf());
    engine::Ui::Press("SettingsSecret");
    EXPECT_TRUE(tool->activeSelf());
}

TEST_F(Popups, TheSpinnerClosesItselfAfterItsTimeOutUnlessSomeoneHandlesIt) {
    Open(PopupState::Waiting);
    // Open has already used 0.35 s, so this check falls at 2.85 s and the next at 3.15 s: the
    // time-out lies between them.
    Seconds(2.5f);
    EXPECT_EQ(popup->Value(), PopupState::Waiting);
    Seconds(0.3f);
    EXPECT_EQ(popup->Value(), PopupState::None);
    Seconds(0.2f);

    int updates = 0, timeOuts = 0;
    WaitingPopup::OnUpdate().Add(engine::EventKey(&updates), [&updates] { ++updates; });
    // With a listener here the spinner no longer closes itself; it reports the time-out once and
    // leaves the popup state alone.
    WaitingPopup::OnLoadingTimeOut().Add(engine::EventKey(&timeOuts), [&timeOuts] { ++timeOuts; });
    popup->Value(PopupState::Waiting);
    // Runs past the time-out on purpose: a seventh update would be due at 3.5 s, so a count of six
    // also shows that the updates stop.
    Seconds(3.5f);
    EXPECT_EQ(timeOuts, 1);
    EXPECT_EQ(updates, 6); // at 0.5 s, 1 s, ... 3 s
    EXPECT_EQ(popup->Value(), PopupState::Waiting) << "the caller decides";
    // Both listeners write to local counters, so they must be gone before the test returns.
    WaitingPopup::OnUpdate().Remove(engine::EventKey(&updates));
    WaitingPopup::OnLoadingTimeOut().Remove(engine::EventKey(&timeOuts));
}

TEST_F(Popups, ASecondToastStaysAFullSecondAfterItsOwnFadeIn) {
    ToastMessage* toast = ToastMessage::Api();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->groupMessage->alpha, 0.0f);
    ToastMessage::ShowMessage("first");
    Seconds(0.5f);
    ToastMessage::ShowMessage("second");
    // This is 1.15 s after the second toast and 1.65 s after the first. If the first one's timing
    // still ran, the message would have faded by now; the second is still within its full second
    // after a 0.2 s fade-in.
    Seconds(0.2f + 0.95f);
    EXPECT_EQ(toast->txtMessage->text(), "second");
    EXPECT_FLOAT_EQ(toast->groupMessage->alpha, 1.0f);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(toast->groupMessage->alpha, 0.0f);
}

TEST_F(Popups, TheNoVideoPopupClosesAndTheSongListPlaysThroughTheCatalog) {
    Open(PopupState::NoAds);
    EXPECT_TRUE(engine::Ui::Press("NoAdsOk"));
    EXPECT_EQ(popup->Value(), PopupState::None);
    Seconds(0.2f);
    // One press has to reach both the game state and the selected song, so the two are checked
    // together.
    EXPECT_TRUE(engine::Ui::Press(SongCard::ButtonName(1)));
    EXPECT_EQ(state->Value(), GameState::LoadSong);
    EXPECT_EQ(AssetRegistry::Get<SongCardAsset>("song.selected")->Value().title, "Paper Lanterns");
}

} // namespace
