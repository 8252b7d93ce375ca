#pragma once
// Sound effects and a background loop: two groups of named clips, each playing through its own
// engine audio source. Gameplay plays an effect by id (a landing, a diamond) without knowing
// which group holds it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

class Ruvo_Audio : public engine::Component {
public:
    using Clip = std::shared_ptr<const engine::AudioClip>;

    struct Audio {
        std::string id;
        Clip clip;
    };

    struct AudioGroup {
        std::string id; // the group's name in messages
        bool loop = false;
        float volume = 1;
        std::vector<Audio> list;
        engine::AudioSource* source = nullptr; // made at Awake when the scene gives none
        std::map<std::string, Clip> map;       // built on first lookup

        // A looping group replaces what its source plays; any other group plays the clip once on
        // top of whatever sounds, from output frame `deviceFrame` of the audio device (0: at once).
        bool PlayClip(const Clip& clip, double deviceFrame = 0);
        Clip GetClip(const std::string& clipId, bool dontWarnIfNotFound);
        bool Play(const std::string& clipId, double deviceFrame = 0); // quiet lookup
        bool TryPlay(const std::string& clipId);                      // lookup with the not-found warning
        void PlayRandom();
        void InitMap();

    private:
        bool mapInited = false;
    };

    AudioGroup fx;
    AudioGroup music;

    Ruvo_Audio();
    ~Ruvo_Audio() override;

    static Ruvo_Audio* Api();
    static void PlayFX(const Clip& clip);
    static void PlayMusic(const Clip& clip);
    static void StopMusic();
    static void Play(const std::string& id);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    std::unique_ptr<engine::AudioSource> ownFxSource, ownMusicSource;
};
