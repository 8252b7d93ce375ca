// The music player's file loading: through the download cache into the
// "files" folder, then opened as a clip.
#include <gtest/gtest.h>

#include <cstring>

#include "assets/AssetRegistry.h"
#include "assets/BoolAsset.h"
#include "audio/AudioWrapper.h"
#include "delivery/Ruvo_FileUtils.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "tests/delivery/DeliveryFixture.h"

namespace {

// A short mono 16-bit WAV file of silence.
std::string SilentWav(int frames) {
    // Appends the value's bytes as they lie in memory. WAV fields are little-endian, so the result
    // is a valid header on a little-endian machine.
    auto put32 = [](std::string& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [](std::string& s, uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); };
    std::string wav = "RIFF";
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk, 8
    // of the data chunk's header and two per frame. For 4410 frames that is 36 + 8820 = 8856.
    put32(wav, 36 + frames * 2);
    wav += "WAVEfmt ";
    // The format chunk is 16 bytes long: PCM, one channel, 44100 frames a second, 88200 bytes a
    // second, 2 bytes per frame, 16 bits per sample. The byte rate and frame size must agree with
    // the other fields.
    put32(wav, 16);
    put16(wav, 1);
    put16(wav, 1);
    put32(wav, 44100);
    put32(wav, 44100 * 2);
    put16(wav, 2);
    put16(wav, 16);
    wav += "data";
    put32(wav, frames * 2);
    wav.append(static_cast<size_t>(frames) * 2, '\0');
    return wav;
}

// Counts the callbacks instead of keeping a flag, so a test can tell one answer from two or from
// both kinds.
struct Result {
    int completed = 0;
    int errors = 0;
    bool answered() const { return completed + errors > 0; }
};

class MusicLoading : public DeliveryFixture {
protected:
    void SetUp() override {
        DeliveryFixture::SetUp();
        engine::GameObject* root = engine::GameObject::Create("startup");
        root->AddComponent<Ruvo_FileUtils>();
        player = root->AddComponent<AudioWrapper>();
        // Tests start on the engine back end; a test that wants the native one switches before it
        // calls Load.
        UseNative(false);
    }
    void UseNative(bool native) { AssetRegistry::Get<BoolAsset>("audio.use.native")->Value(native); }
    // The callbacks write to the local result by reference, so frames run here until one of them
    // has fired. The counts returned are those at the first answer.
    Result Load(const std::string& name, const std::string& url) {
        Result result;
        player->LoadAudio(
            name, url, [&] { ++result.errors; }, [&] { ++result.completed; }, 1, {}, 10.0f);
        EXPECT_TRUE(RunUntil([&] { return result.answered(); }));
        return result;
    }
    AudioWrapper* player = nullptr;
};

TEST_F(MusicLoading, DownloadedFileIsOpenedOnTheEngineBackEnd) {
    server.SetBody("11.mp3", SilentWav(4410));
    Result result = Load("11.mp3", server.Url("/ok/11.mp3"));
    EXPECT_EQ(result.completed, 1);
    EXPECT_EQ(result.errors, 0);
    ASSERT_NE(player->source()->clip(), nullptr);
    // 4410 frames at 44100 a second last 0.1 seconds.
    EXPECT_NEAR(player->source()->clip()->length(), 0.1f, 0.01f);
    // The downloaded bytes must lie unchanged in the "files" folder under the name given to
    // LoadAudio, not just in the opened clip.
    EXPECT_EQ(engine::Files::ReadAll(dataDir / "files" / "11.mp3"), SilentWav(4410));
}

TEST_F(MusicLoading, FailuresReachOnErrorAfterTheirWarning) {
    // The first two rows fail before there is a file to open: an HTTP error and an empty address.
    // In the last two the download succeeds and opening the bytes fails, with a warning text that
    // depends on the back end.
    struct Case {
        bool native;
        std::string url;
        std::string body;
        std::string warning;
    } cases[] = {
        {false, server.Url("/404/12.mp3"), "", "error"},
        {false, "", "", "error"},
        {false, server.Url("/ok/12.mp3"), "not audio at all", "Cannot load audio clip www"},
        {true, server.Url("/ok/12.mp3"), "not audio at all", "Cannot load audio"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url + (c.native ? " (native)" : " (engine)"));
        UseNative(c.native);
        server.SetBody("12.mp3", c.body);
        // The capture starts before the load, and the warning is looked for as soon as onError has
        // been counted, so it must have been logged by then.
        engine::LogCapture capture;
        Result result = Load("12.mp3", c.url);
        EXPECT_EQ(result.errors, 1);
        EXPECT_EQ(result.completed, 0);
        EXPECT_TRUE(capture.HasWarning(c.warning));
    }
}

TEST_F(MusicLoading, DownloadMusicStoresTheVersionOnlyAfterTheFile) {
    std::string path = (dataDir / "files" / "13.mp3").string();
    std::vector<bool> outcomes;
    // Here 6 is the version to record, stored in Prefs under the file name once the file is in
    // place.
    player->StartTask(player->DownloadMusic("13.mp3", server.Url("/ok/13.mp3"), 6, path,
                                            [&](bool ok) { outcomes.push_back(ok); }));
    ASSERT_TRUE(RunUntil([&] { return outcomes.size() == 1; }));
    EXPECT_TRUE(outcomes[0]);
    EXPECT_EQ(engine::Files::ReadAll(path), "body of 13.mp3");
    EXPECT_EQ(engine::Prefs::GetInt("13.mp3"), 6);

    engine::LogCapture capture;
    // Asks for version 7 from an address that answers 500. The old file and the recorded 6 must
    // both survive: storing 7 would mark the old bytes as the new version, and the update could
    // then be taken as done.
    player->StartTask(player->DownloadMusic("13.mp3", server.Url("/500/13.mp3"), 7, path,
                                            [&](bool ok) { outcomes.push_back(ok); }));
    ASSERT_TRUE(RunUntil([&] { return outcomes.size() == 2; }));
    EXPECT_FALSE(outcomes[1]);
    EXPECT_TRUE(capture.HasWarning("download error: HTTP error 500"));
    EXPECT_EQ(engine::Prefs::GetInt("13.mp3"), 6);
    EXPECT_EQ(engine::Files::ReadAll(path), "body of 13.mp3");
}

} // namespace
