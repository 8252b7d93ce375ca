// Every screen and popup of the main scene, and the splash, laid out at the window's default
// size, a taller phone and a landscape window: no label's text clipped, off the screen or over
// another label.
#include "screens/MessageAsset.h"
#include "screens/SplashScreenBuilder.h"
#include "screens/ToastMessage.h"
#include "screens/YesNoPopup.h"
#include "tests/screens/ScreensFixture.h"
#include "tests/support/LayoutCheck.h"

namespace {

struct ShownScreen {
    const char* name;
    GameState state;
    PopupState popup;
    // Anything more the screen needs once its state is entered.
    void (*prepare)();
};

void PrintTo(const ShownScreen& shown, std::ostream* out) {
    *out << shown.name;
}

class ScreensLayout : public ScreensFixture, public ::testing::WithParamInterface<ShownScreen> {};

// No song is on disk: the loading fails at once and offers the way back, closed to see the screen.
void AfterTheDownloadError() {
    for (int i = 0; i < 4; ++i)
        engine::Engine::Step();
}

const ShownScreen kScreens[] = {
    {"Loading", GameState::LoadSong, PopupState::None, AfterTheDownloadError},
    {"Tutorial", GameState::Tutorial, PopupState::None, nullptr},
    {"HoldTutorial", GameState::Hold_Tutorial, PopupState::None, nullptr},
    {"WaitForRevive", GameState::WaitForRevive, PopupState::None, nullptr},
    {"MessageBox", GameState::Menu, PopupState::Message,
     [] {
         AssetRegistry::Get<MessageAsset>(MessageAsset::AssetName)
             ->ShowMessage({"The song could not be saved: the disk is full", true, true, true});
     }},
    {"YesNo", GameState::Menu, PopupState::YesNo,
     [] {
         YesNoPopup::Title() = "Do you want to\nremove this song?";
         YesNoPopup::Content() = "The Longest Night Drive Through Paper Lanterns";
     }},
    {"ExitGame", GameState::Menu, PopupState::ExitGame, nullptr},
    {"Waiting", GameState::Menu, PopupState::Waiting, nullptr},
    {"Settings", GameState::Menu, PopupState::Settings, nullptr},
    {"NoAds", GameState::Menu, PopupState::NoAds, nullptr},
    {"DownloadError", GameState::Menu, PopupState::DownLoadSongError, nullptr},
    {"Toast", GameState::Menu, PopupState::None, [] { ToastMessage::ShowMessage("You cannot back here"); }},
};

TEST_P(ScreensLayout, ItsTextFitsAtEveryWindowSize) {
    const ShownScreen& shown = GetParam();
    Build();
    state->Value(shown.state);
    if (shown.prepare != nullptr) shown.prepare();
    popup->Value(shown.popup);
    // Past the popups' scale-in and the toast's fade-in.
    for (const std::string& problem : testsupport::LabelProblemsAtScreens(input, [this] { Seconds(0.4f); }))
        ADD_FAILURE() << problem;
}

INSTANTIATE_TEST_SUITE_P(MainScene, ScreensLayout, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

class SplashLayout : public ScreensFixture {};

TEST_F(SplashLayout, ItsTextFitsAtEveryWindowSize) {
    BuildSplashScreen(engine::GameObject::Create("Splash"));
    for (const std::string& problem : testsupport::LabelProblemsAtScreens(input))
        ADD_FAILURE() << problem;
}

} // namespace
