// The music player's own download of a song's music (DownloadMusic), against a real local
// server: it keeps the download cache's rules, so a failed, cut-short or oversized answer never
// replaces the stored music or its version.
#include <gtest/gtest.h>

#include "audio/AudioWrapper.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Settings.h"
#include "tests/delivery/DeliveryFixture.h"

namespace {

class MusicDownload : public DeliveryFixture {
protected:
    void SetUp() override {
        DeliveryFixture::SetUp();
        player = engine::GameObject::Create("music")->AddComponent<AudioWrapper>();
        path = (dataDir / "files" / "song.mp3").string();
    }
    // Runs one download to its end; its outcome, or nothing when it never answered.
    std::optional<bool> Download(const std::string& url, int32_t version) {
        std::optional<bool> outcome;
        player->StartTask(
            player->DownloadMusic("song.mp3", url, version, path, [&](bool ok) { outcome = ok; }));
        EXPECT_TRUE(RunUntil([&] { return outcome.has_value(); })) << url;
        return outcome;
    }
    AudioWrapper* player = nullptr;
    std::string path;
};

TEST_F(MusicDownload, OnlyAWholeBodyWithinTheLimitReplacesTheStoredMusic) {
    server.SetBody("song.mp3", "old music");
    ASSERT_EQ(Download(server.Url("/ok/song.mp3"), 1), true);
    ASSERT_EQ(engine::Files::ReadAll(path), "old music");

    const std::string music(100000, 'm');
    server.SetBody("song.mp3", music);
    server.SetBody("short.mp3", std::string(20000, 's'));
    engine::Settings::Override("delivery.maxFileBytes", "50000");
    struct Case {
        std::string url;
        std::string warning; // the start of the warning
    } failing[] = {
        {server.Url("/500/song.mp3"), "download error: HTTP error 500"},
        {server.Url("/cut/short.mp3"), "download error: "},
        {server.Url("/chunked-cut/short.mp3"), "download error: "},
        {server.NoLengthUrl("/no-length/short.mp3"), "download error: answer without a length"},
        {TestServer::UnusedUrl("/song.mp3"), "download error: "},
        {server.Url("/ok/song.mp3"), "download error: body larger than the limit"},
        {server.Url("/chunked/song.mp3"), "download error: body larger than the limit"},
    };
    for (const Case& c : failing) {
        SCOPED_TRACE(c.url);
        engine::LogCapture capture;
        EXPECT_EQ(Download(c.url, 2), false);
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, c.warning));
        EXPECT_EQ(engine::Files::ReadAll(path), "old music");
        EXPECT_EQ(engine::Prefs::GetInt("song.mp3"), 1);
    }

    // Within the limit, a body in chunks ends with its last chunk and is known to be whole.
    engine::Settings::Override("delivery.maxFileBytes", "200000");
    EXPECT_EQ(Download(server.Url("/chunked/song.mp3"), 2), true);
    EXPECT_EQ(engine::Files::ReadAll(path), music);
    EXPECT_EQ(engine::Prefs::GetInt("song.mp3"), 2);
}

TEST_F(MusicDownload, TheContentHostSettingFillsInTheAddress) {
    server.SetBody("song.mp3", "hosted music");
    engine::Settings::Override("content.host", server.Url("/ok/"));
    EXPECT_EQ(Download("{content.host}/song.mp3", 3), true);
    EXPECT_EQ(engine::Files::ReadAll(path), "hosted music");
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/ok/song.mp3"}));
}

} // namespace
