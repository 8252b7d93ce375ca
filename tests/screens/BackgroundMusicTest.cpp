// The menu music and its settings: a tap's preview and its end when the song is played, the
// sound switch and the music offset tuner kept over a restart, the offset moving the chart.
#include <filesystem>

#include "assets/BoolAsset.h"
#include "assets/FloatAsset.h"
#include "engine/Paths.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Slider.h"
#include "gameplay/ListNoteDataAsset.h"
#include "screens/home/BackgroundMusic.h"
#include "screens/songlist/ListSongCardView.h"
#include "screens/songlist/SongCard.h"
#include "tests/screens/ScreensFixture.h"
#include "tests/support/ChartFixtures.h"
#include "tests/support/LayoutCheck.h"

namespace {

// Checks the menu music and the settings popup through the real screens: a test prepares files and
// assets, calls Show to build the screens and enter the menu, then acts on cards, buttons or the
// slider and reads the outcome from the assets and the audio source. Show must come before music
// or OpenSettings is used. State that has to survive is tested by a restart followed by a second
// Show.
class MenuMusic : public ScreensFixture {
protected:
    void Show() {
        engine::Prefs::SetInt("firsttime_tutorial", 1);
        Build();
        state->Value(GameState::Menu);
        Frames(2);
        // Looked up again on each Show, because the pointer belongs to the screens just built; it
        // is null until the first Show.
        music = engine::GameObject::Find("Main")->GetComponent<BackgroundMusic>();
    }
    void OpenSettings() {
        popup->Value(PopupState::Settings);
        // Gives the popup half a second to open before a test presses or measures anything in it.
        Seconds(0.5f);
    }
    static float Float(const char* name) { return AssetRegistry::Get<FloatAsset>(name)->Value(); }
    BackgroundMusic* music = nullptr;
};

TEST_F(MenuMusic, ATapPreviewsItsSongAndPlayingTheSongStopsTheMusic) {
    // The card at index 1 carries id 2, and song2.mp3 is the file its preview plays. The file and
    // the preview switch are both in place before the screens are built.
    const std::filesystem::path files = dataDir / "files";
    std::filesystem::create_directories(files);
    std::filesystem::copy_file(engine::Paths::ResourceDir() / "content" / "paper_lanterns.mp3",
                               files / "song2.mp3");
    AssetRegistry::Get<BoolAsset>("song.preview.enabled")->Value(true);
    Show();
    EXPECT_FALSE(music->source()->isPlaying()); // nothing of the first song on this machine

    SongCard* card = menu->songList->cards[1];
    card->PreviewSong();
    EXPECT_TRUE(music->source()->isPlaying());
    EXPECT_EQ(AssetRegistry::Get<IntAsset>("song.preview.id")->Value(), 2);
    EXPECT_EQ(card->previewState, 1);
    EXPECT_EQ(menu->songList->cards[0]->previewState, 0);
    // The volume is read only after 1.2 s, when it has settled at half; playback itself is already
    // checked right after the tap.
    Seconds(1.2f);
    EXPECT_NEAR(music->source()->volume(), 0.5f, 1e-3f);

    // A song without a file of its own cannot be previewed; the tap changes nothing.
    menu->songList->cards[0]->PreviewSong();
    EXPECT_EQ(menu->songList->cards[0]->previewState, 0);

    card->OnClickPlay();
    EXPECT_EQ(state->Value(), GameState::LoadSong);
    // The state changes at once on the tap, while the music is given 1.2 s to end.
    Seconds(1.2f);
    EXPECT_FALSE(music->source()->isPlaying());
}

TEST_F(MenuMusic, TheSoundSwitchAndTheOffsetAreKeptOverARestart) {
    Show();
    OpenSettings();
    EXPECT_TRUE(Shown("SoundOn"));
    EXPECT_TRUE(engine::Ui::Press("ToggleMute"));
    EXPECT_TRUE(Shown("SoundOff"));
    EXPECT_EQ(Float("menu.volume"), 0.0f);
    // The offset is kept to three decimals: 0.12345 on the slider becomes 0.123 in the asset, and
    // that shortened value is what must come back after the restart.
    engine::GameObject::Find("MidiOffsetSlider")->GetComponent<engine::Slider>()->value(0.12345f);
    EXPECT_FLOAT_EQ(Float("level.midi.offset"), 0.123f);

    Restart();
    Show();
    EXPECT_EQ(Float("menu.volume"), 0.0f);
    EXPECT_FLOAT_EQ(Float("level.midi.offset"), 0.123f);
    OpenSettings();
    EXPECT_TRUE(Shown("SoundOff"));
    EXPECT_FLOAT_EQ(engine::GameObject::Find("MidiOffsetSlider")->GetComponent<engine::Slider>()->value(),
                    0.123f);
    EXPECT_TRUE(Shown("MidiOffsetValue"));
}

TEST_F(MenuMusic, TheSettingsAreReadableAtEveryCheckedSize) {
    Show();
    OpenSettings();
    for (const std::string& problem : testsupport::LabelProblemsAtScreens(input, [this] { Frames(2); }))
        ADD_FAILURE() << problem;
}

TEST_F(MenuMusic, TheOffsetTunerMovesThePlatformsButNotTheNotesBeforeIt) {
    auto* timeline = AssetRegistry::Get<ListNoteDataAsset>("level.notes");
    timeline->RefreshData(testsupport::EncryptedChart(testsupport::ChartAt({0.05, 1.0, 2.0, 3.0})), 120);
    // Reads the asset anew on each call and returns a copy, so the times taken before the slider
    // moves stay as they were.
    auto times = [timeline] {
        std::vector<float> out;
        for (const NoteData2& note : timeline->Value().list)
            out.push_back(note.timeAppear);
        return out;
    };
    const std::vector<float> before = times();
    Show();
    OpenSettings();
    engine::GameObject::Find("MidiOffsetSlider")->GetComponent<engine::Slider>()->value(0.1f);
    const std::vector<float> after = times();
    // The loop below indexes both lists by the old size, so a differing length has to end the test
    // here.
    ASSERT_EQ(after.size(), before.size());
    // The note at 0.05 s lies before the offset's size and keeps its time; the later ones move.
    EXPECT_FLOAT_EQ(after[1], before[1]);
    // Index 1 is the note at 0.05 s, so the moved ones start at 2: with an offset of 0.1 the note
    // at 1.0 s goes to 1.1 s.
    for (size_t i = 2; i < before.size(); ++i)
        EXPECT_NEAR(after[i] - before[i], 0.1f, 1e-4f) << i;
}

} // namespace
