// The own-songs screens pressed as a player would: the import card opens the browser, a folder
// row opens the folder, the search finds the songs and stops, a song row imports and plays it, a
// file without a beat shows the message box.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/ui/Label.h"
#include "localsongs/LocalSongImport.h"
#include "screens/MessageAsset.h"
#include "support/GeneratedMusic.h"
#include "tests/localsongs/LocalSongsFixture.h"
#include "tests/screens/ScreensFixture.h"

namespace localsongtest {
namespace {

class FileBrowserScreen : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        engine::Time::UseSimulatedClock();
        root = testsupport::MakeTempDir("orbalo-music");
        device = std::make_shared<TestDevice>();
        device->drives = {root.string()};
        Ruvo_FileBrowser::UseHelper(device);
        Ruvo_FileBrowser::AllowInit();
        engine::GameObject::Create("FileBrowser")->AddComponent<Ruvo_FileBrowser>()->WireFromCatalogue();
        Build(); // the main screens bring the import card and the browser's popups
        Frames(2);
    }
    void TearDown() override {
        ScreensFixture::TearDown();
        std::error_code error;
        fs::remove_all(root, error);
    }
    std::string Row(int slot) {
        engine::GameObject* row = engine::GameObject::Find("FileCard" + std::to_string(slot));
        if (row == nullptr || !row->activeInHierarchy()) return "";
        auto* name = row->transform().Find("Name")->gameObject().GetComponent<engine::Label>();
        return name->text();
    }
    bool Press(const std::string& name) {
        const bool pressed = engine::Ui::Press(name);
        Frames(2);
        return pressed;
    }

    fs::path root;
    std::shared_ptr<TestDevice> device;
};

TEST_F(FileBrowserScreen, APlayerBrowsesSearchesAndImportsASongByPressingRows) {
    fs::create_directories(root / "Mùsic Ñew");
    music::WriteMp3(root / "Mùsic Ñew" / "Tôi đi.mp3", music::DrumPattern(120, 10));
    std::ofstream(root / "Mùsic Ñew" / "noise.mp3") << "not music";
    fs::create_directories(root / "Music");
    std::ofstream(root / "Music" / "long mix.mp3").put('x');
    fs::resize_file(root / "Music" / "long mix.mp3", Ruvo_FileBrowser::kSearchMinBytes);

    ASSERT_TRUE(Press("ImportSong"));
    EXPECT_EQ(popup->Value(), PopupState::FileBrowser);
    EXPECT_TRUE(Shown("UI_FileBrowser"));
    EXPECT_EQ(Row(0), "Primary Drive");
    ASSERT_TRUE(Press("FileCard0"));
    EXPECT_EQ(Row(0), "Music");
    EXPECT_EQ(Row(1), "Mùsic Ñew");

    // The search: progress while it runs, every large song at the end, and a stop.
    ASSERT_TRUE(Press("FileBrowserSearch"));
    Frames(30);
    EXPECT_EQ(Row(0), "long mix.mp3");
    EXPECT_EQ(Row(1), "");
    auto* progress = engine::GameObject::Find("SearchProgress")->GetComponent<engine::Label>();
    EXPECT_NE(progress->text().find("1 songs"), std::string::npos) << progress->text();
    ASSERT_TRUE(Press("FileBrowserSearch"));
    EXPECT_EQ(progress->text(), "");

    // Up to the drive, into the folder, and a tap on the song imports and plays it.
    ASSERT_TRUE(Press("FileBrowserBack"));
    ASSERT_TRUE(Press("FileBrowserBack"));
    ASSERT_TRUE(Press("FileCard0"));
    ASSERT_TRUE(Press("FileCard1"));
    ASSERT_EQ(Row(0), "Tôi đi.mp3");
    ASSERT_EQ(Row(1), "noise.mp3");

    // First the file without a beat: the message box says so.
    ASSERT_TRUE(Press("FileCard1"));
    Frames(30);
    EXPECT_EQ(popup->Value(), PopupState::Message);
    EXPECT_EQ(AssetRegistry::Get<MessageAsset>(MessageAsset::AssetName)->data.message,
              LocalSongImport::BEAT_NOT_FOUND);
    popup->Value(PopupState::FileBrowser);
    Frames(30);
    // The second import asks for a video; the browser is open already, so the row is pressed.
    ASSERT_TRUE(Press("FileCard0"));
    Frames(30);
    EXPECT_EQ(state->Value(), GameState::LoadSong);
    ASSERT_EQ(catalog->localSongList->Count(), 1);
    EXPECT_EQ(catalog->Item(0)->title, "Tôi đi");
}

// Dropped at the menu, a file goes the card's way (here the free first import) and is then taken
// as a tap on it in the browser.
TEST_F(FileBrowserScreen, AFileDroppedOnTheWindowIsImportedAsATapOnIt) {
    music::WriteMp3(root / "dropped song.mp3", music::DrumPattern(120, 10));
    ASSERT_EQ(state->Value(), GameState::Menu);
    input.DropFile((root / "dropped song.mp3").string());
    Frames(40);
    EXPECT_EQ(state->Value(), GameState::LoadSong);
    ASSERT_EQ(catalog->localSongList->Count(), 1);
    EXPECT_EQ(catalog->Item(0)->title, "dropped song");
    EXPECT_EQ(engine::Prefs::GetInt(LocalSongImport::ADD_COUNTER), 1);
}

} // namespace
} // namespace localsongtest
