// The file browser on a folder tree made by the test: drives, browsing with its history, and the
// search, stepwise over frames, with folders that cannot be read, a link loop, non-music files and
// names with accents and blanks.
#include <gtest/gtest.h>

#include "assets/BoolAsset.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "tests/localsongs/LocalSongsFixture.h"

namespace localsongtest {
namespace {

using FileBrowser = LocalSongsTest;

TEST_F(FileBrowser, DrivesAreNamedInOrderAndTheDesktopFindsItsMusicFolderAndMounts) {
    device->drives = {"/a", "/b", "", "/c", "/b", "/d"};
    browser->Init();
    browser->GoToRoot();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Primary Drive/", "External Drive/", "External Drive 2/",
                                                 "External Drive 4/"}));
    EXPECT_EQ(Ruvo_FileBrowser::State().DEFAULT_PATH, "/a");
    EXPECT_EQ(list->Value()[2].path, "/c");

    EXPECT_EQ(DesktopFileBrowserHelper::MusicFolderIn("# x\nXDG_MUSIC_DIR=\"$HOME/Mùsica Mía\"\n", "/home/p"),
              "/home/p/Mùsica Mía");
    EXPECT_EQ(DesktopFileBrowserHelper::MusicFolderIn("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", "/home/p"), "");
    EXPECT_EQ(DesktopFileBrowserHelper::DrivesIn("/dev/sda1 / ext4 rw 0 0\n"
                                                 "/dev/sdb1 /media/p/My\\040Songs vfat rw 0 0\n"
                                                 "tmpfs /run/user/0 tmpfs rw 0 0\n"
                                                 "/dev/sdc1 /mnt/usb ext4 rw 0 0\n"),
              (std::vector<std::string>{"/media/p/My Songs", "/mnt/usb"}));
}

TEST_F(FileBrowser, BrowsingListsMusicAndFoldersThatLeadToItWithABackAndForwardHistory) {
    File("Mùsic Ñew/small song.MP3");
    File("Mùsic Ñew/cover.jpg");
    File("My Music/a.mp3");
    File("My Music/Inner/b.mp3");
    File("docs/readme.txt");
    Folder("empty");
    File("locked/c.mp3");
    device->unreadable.insert(fs::weakly_canonical(root / "locked"));
    fs::create_directory_symlink(root, root / "loop");
    fs::create_directory_symlink(root / "self", root / "self"); // cannot be resolved at all
    engine::LogCapture capture;

    browser->CurrentPath(browser->GetInitialPath(root.string()));
    // Folders that hold music or other folders; the loop is just another way to the same folder.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"My Music/", "Mùsic Ñew/", "loop/"}));
    browser->CurrentPath((root / "Mùsic Ñew").string());
    // Browsing takes any size and any case of the extension; other files are not listed.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"small song.MP3"}));
    EXPECT_EQ(engine::Prefs::GetString(Ruvo_FileBrowser::LAST_BROWSING_PATH), (root / "Mùsic Ñew").string());

    // An empty folder keeps the previous list on screen.
    browser->CurrentPath((root / "empty").string());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"small song.MP3"}));
    // A folder that refuses to open is logged and shows nothing new.
    browser->CurrentPath((root / "locked").string());
    EXPECT_TRUE(
        capture.Contains(engine::LogLevel::Warning, "Cannot read folder " + (root / "locked").string()));

    // History: root, Mùsic Ñew, empty, locked. Back twice, then a new folder drops what was ahead.
    browser->OnBackButtonPressed();
    browser->OnBackButtonPressed();
    EXPECT_EQ(Ruvo_FileBrowser::CurrentPath(), (root / "Mùsic Ñew").string());
    browser->CurrentPath((root / "My Music").string());
    browser->OnForwardButtonPressed();
    EXPECT_EQ(Ruvo_FileBrowser::CurrentPath(), (root / "My Music").string());
    EXPECT_EQ(Ruvo_FileBrowser::State().pathsFollowed,
              (std::vector<std::string>{root.string(), (root / "Mùsic Ñew").string(),
                                        (root / "My Music").string()}));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Inner/", "a.mp3"}));

    // Up from a drive root goes to the drive list.
    browser->OnUpButtonPressed();
    EXPECT_EQ(Ruvo_FileBrowser::CurrentPath(), root.string());
    browser->OnUpButtonPressed();
    EXPECT_EQ(Ruvo_FileBrowser::CurrentPath(), "");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Primary Drive/"}));
}

TEST_F(FileBrowser, TheSearchFindsEveryLargeMusicFileOnceOverManyFramesAndCanBeStopped) {
    const std::uintmax_t big = Ruvo_FileBrowser::kSearchMinBytes;
    File("Music/exactly 2 MiB.mp3", big);
    File("Music/ring tone.mp3", big - 1);
    File("My Music/Tôi đi học.MP3", big + 5);
    File("deep/1/2/3/far away.mp3", big);
    File("com.example.cache/app sound.mp3", big);
    File(".hidden/secret.mp3", big);
    File("locked/unseen.mp3", big);
    File("docs/big.txt", 3 * big);
    for (int i = 0; i < 450; ++i)
        File("Music/notes/note " + std::to_string(i) + ".txt", 1);
    device->unreadable.insert(fs::weakly_canonical(root / "locked"));
    fs::create_directory_symlink(root, root / "Music" / "back to the start");
    engine::LogCapture capture;

    browser->GetAllFiles(true);
    EXPECT_TRUE(browser->IsSearching());
    int frames = 0;
    while (browser->SearchRunning() && frames < 5000) {
        engine::Engine::Step();
        ++frames;
    }
    std::multiset<std::string> found;
    for (const FileData& item : list->Value())
        found.insert(fs::relative(item.path, root).string());
    EXPECT_EQ(found, (std::multiset<std::string>{"Music/exactly 2 MiB.mp3", "My Music/Tôi đi học.MP3",
                                                 "deep/1/2/3/far away.mp3"}));
    EXPECT_EQ(browser->Progress().filesFound, 3);
    EXPECT_TRUE(
        capture.Contains(engine::LogLevel::Warning, "Cannot read folder " + (root / "locked").string()));
    // The notes folder alone is more than a frame's share.
    EXPECT_GE(frames, 450 / Ruvo_FileBrowser::kSearchEntriesPerFrame);
    // The search stays on until stopped, even with nothing left to look at.
    EXPECT_TRUE(browser->IsSearching());
    browser->StopSearchFiles();
    EXPECT_FALSE(browser->IsSearching());

    // Stopped half way, a search adds nothing more.
    browser->GetAllFiles(true);
    engine::Engine::Step();
    browser->StopSearchFiles();
    const int shown = list->Count();
    engine::Engine::RunFrames(200);
    EXPECT_FALSE(browser->SearchRunning());
    EXPECT_EQ(list->Count(), shown);
}

TEST_F(FileBrowser, PermissionAnswersAndTheStoredOne) {
    device->check = IFileBrowserHelper::kDenied;
    EXPECT_EQ(browser->CheckPermission(), Ruvo_FileBrowser::Permission::ShouldAsk);
    engine::Prefs::SetInt(Ruvo_FileBrowser::PERMISSION_KEY, 0);
    EXPECT_EQ(browser->CheckPermission(), Ruvo_FileBrowser::Permission::Denied);
    engine::Prefs::DeleteKey(Ruvo_FileBrowser::PERMISSION_KEY);

    device->answer = IFileBrowserHelper::kShouldAsk;
    EXPECT_EQ(browser->RequestPermission(), Ruvo_FileBrowser::Permission::ShouldAsk);
    EXPECT_FALSE(engine::Prefs::HasKey(Ruvo_FileBrowser::PERMISSION_KEY));
    device->answer = IFileBrowserHelper::kGranted;
    EXPECT_EQ(browser->RequestPermission(), Ruvo_FileBrowser::Permission::Granted);
    EXPECT_EQ(engine::Prefs::GetInt(Ruvo_FileBrowser::PERMISSION_KEY), 1);
    EXPECT_EQ(device->storedAtRequest, (std::vector<int>{2, 2}));

    engine::LogCapture capture;
    browser->OpenPermissionSettings();
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "OpenPermissionSettings: "));
}

} // namespace
} // namespace localsongtest
