// The music player's file loading: fetching a song's music file through the download cache and
// opening it on the active back end.
#include <filesystem>
#include <system_error>

#include "audio/AudioWrapper.h"
#include "audio/SP.h"
#include "delivery/ContentAddress.h"
#include "delivery/Ruvo_FileUtils.h"
#include "delivery/Ruvo_Path.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Prefs.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/net/WebLoader.h"

namespace {

bool IsFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

void Call(const std::function<void()>& callback) {
    if (callback) callback();
}

} // namespace

void AudioWrapper::LoadAudio(const std::string& audioName, const std::string& url,
                             std::function<void()> onError, std::function<void()> onComplete, int32_t version,
                             std::function<void(float)> OnUpdate, float timeOut) {
    auto failed = [onError] {
        engine::Log::Warning("error");
        Call(onError);
    };
    Ruvo_FileUtils* cache = Ruvo_FileUtils::Instance();
    if (cache == nullptr) return failed();
    std::string localPath = Ruvo_Path::GetPersistent(SONG_PATH, audioName, false);
    // The player may be gone by the time the file arrives.
    engine::Ref<AudioWrapper> self(this);
    cache->CheckDownLoadFile(
        audioName, url, version,
        [self, audioName, localPath, onError, onComplete](const Ruvo_FileUtils::Bytes&) {
            if (AudioWrapper* player = self.get())
                player->StartTask(player->loadMusic(audioName, localPath, onError, onComplete));
        },
        failed, std::move(OnUpdate), true, timeOut);
}

engine::Task AudioWrapper::loadMusic(std::string audioName, std::string localPath,
                                     std::function<void()> onError, std::function<void()> onComplete) {
    (void)audioName;
    // A missing file is an error of its own: the library's flags would still describe the file
    // opened before, and reporting that one as ready would play the wrong song.
    if (!IsFile(localPath)) {
        engine::Log::Warning("Cannot load audio");
        Call(onError);
        co_return;
    }
    if (useNativeAudio()) {
        SP::OpenAudio(localPath, 1.0f);
        for (;;) {
            if (SP::isReadyToPlay()) {
                Call(onComplete);
                co_return;
            }
            if (SP::isAudioError()) {
                engine::Log::Warning("Cannot load audio");
                Call(onError);
                co_return;
            }
            co_await engine::WaitFrame();
        }
    }

    std::string url = "file://" + localPath;
    engine::WebLoader loader(url);
    while (!loader.isDone())
        co_await engine::WaitFrame();
    if (!loader.error().empty()) {
        engine::Log::Warning("Cannot load audio from www: " + loader.error() + " path: " + url);
        Call(onError);
        co_return;
    }
    std::shared_ptr<engine::AudioClip> clip = engine::AudioClip::Load(localPath);
    if (mp3Source != nullptr) mp3Source->clip(clip);
    if (!clip || mp3Source == nullptr) {
        engine::Log::Warning("Cannot load audio clip www");
        Call(onError);
        co_return;
    }
    Call(onComplete);
}

engine::Task AudioWrapper::DownloadMusic(std::string audioName, std::string url, int32_t saveVerison,
                                         std::string localPath, std::function<void(bool)> oncomplete) {
    // The download cache's rules: the content host filled in, the file size limit, and only a
    // body known to be whole replaces the stored music (one without a length may be cut short).
    url = ContentAddress::Resolve(url);
    engine::WebLoader loader(url, Ruvo_FileUtils::FileLimits());
    // A stopped task ends its transfer instead of leaving it running.
    struct DisposeUnlessDone {
        engine::WebLoader& loader;
        ~DisposeUnlessDone() {
            if (!loader.isDone()) loader.Dispose();
        }
    } endTransfer{loader};
    while (!loader.isDone())
        co_await engine::WaitFrame();
    bool saved = false;
    if (!loader.error().empty()) {
        engine::Log::Warning("download error: " + loader.error());
    } else if (!loader.bodyEndKnown()) {
        engine::Log::Warning("download error: answer without a length, it may be cut short");
    } else {
        // The version is stored only once the file is fully in place.
        saved = Ruvo_FileUtils::SaveLocal(loader.bytes(), localPath);
        if (saved) {
            engine::Prefs::SetInt(audioName, saveVerison);
            engine::Prefs::Save();
        }
    }
    if (oncomplete) oncomplete(saved);
}

void AudioWrapper::SaveLocal(const std::vector<uint8_t>& bytes, const std::string& localPath) {
    Ruvo_FileUtils::SaveLocal(bytes, localPath);
}
