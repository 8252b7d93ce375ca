#pragma once
// The loader of named resources: built-in ones by path (texts, raw files, object templates), and
// versioned resource records filled from the built-in resources, from a file in the data
// folder's "files" folder, or from that file through the web loader. A record only watches what
// it loaded (weakly); whoever asked keeps the object alive through the onLoaded callback.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "delivery/Res.h"
#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Task.h"
#include "engine/audio/AudioClip.h"
#include "engine/net/WebLoader.h"
#include "engine/render/Texture.h"

namespace engine {
class GameObject;
}

class Ruvo_Resources : public engine::Component {
public:
    using Bytes = std::vector<std::uint8_t>;
    // A built-in object template, instantiated as a fresh copy.
    struct Template {
        std::string name;
        engine::GameObject* Instantiate(engine::GameObject* parent = nullptr) const;
    };

    static Ruvo_Resources* Instance();

    // The built-in resource at `path` of kind T (std::string text, Bytes, Template), or null.
    template <class T> static std::shared_ptr<T> Load(std::string_view path);

    // False, with a warning, for a null record or one whose object is still alive.
    static bool ValidateRes(Res* res);

    // Fills `res` from the built-in resource at its id, within one step.
    template <class T = Bytes>
    engine::Task TryLoadEmbed(std::shared_ptr<Res> res,
                              std::function<void(std::shared_ptr<T>)> onLoaded = {}) {
        if (!ValidateRes(res.get())) co_return;
        res->dataRef.reset();
        if (std::shared_ptr<T> loaded = Load<T>(P::Embed(res->id()));
            loaded && res->SetCache(loaded) && onLoaded)
            onLoaded(loaded);
    }

    // Fills `res` with the bytes of its file in the "files" folder; an empty file leaves it empty.
    engine::Task TryLoadLocalFileIO(std::shared_ptr<Res> res,
                                    std::function<void(std::shared_ptr<Bytes>)> onLoaded = {});

    // Fills `res` from its file in the "files" folder read through the web loader as a file://
    // address, as text (std::string), bytes (Bytes), an audio clip (engine::AudioClip) or a
    // picture (engine::Texture, from PNG).
    template <class T>
    engine::Task TryLoadLocalWWW(std::shared_ptr<Res> res,
                                 std::function<void(std::shared_ptr<T>)> onLoaded = {}) {
        if (!res || !LocalFileExists(*res)) co_return;
        std::string url = P::LocalWWW(res->id());
        engine::WebLoader loader(url);
        while (!loader.isDone() && loader.error().empty())
            co_await engine::WaitFrame();
        if (!loader.error().empty()) {
            engine::Log::Warning("download error: " + loader.error() + "  url: " + url);
            co_return;
        }
        std::shared_ptr<T> loaded;
        if constexpr (std::is_same_v<T, std::string>) {
            loaded = std::make_shared<std::string>(loader.text());
        } else if constexpr (std::is_same_v<T, Bytes>) {
            loaded = std::make_shared<Bytes>(loader.TakeBytes());
        } else if constexpr (std::is_same_v<T, engine::AudioClip>) {
            loaded = std::const_pointer_cast<engine::AudioClip>(
                engine::AudioClip::Load(P::LocalFileIO(res->id())));
        } else if constexpr (std::is_same_v<T, engine::Texture>) {
            // A PNG picture (null, with the reader's warning, when it is not one).
            loaded = engine::Texture::FromPng(loader.bytes(), res->id());
        } else {
            engine::Log::Warning(std::string("Unsupported type: ") + typeid(T).name());
            co_return;
        }
        if (loaded && res->SetCache(loaded) && onLoaded) onLoaded(loaded);
    }

    void Awake() override;
    void OnDestroy() override;

private:
    // Whether the record's file is in the "files" folder; a failure while looking counts as
    // absent and is logged.
    static bool LocalFileExists(Res& res);
};

template <> std::shared_ptr<std::string> Ruvo_Resources::Load<std::string>(std::string_view path);
template <>
std::shared_ptr<Ruvo_Resources::Bytes> Ruvo_Resources::Load<Ruvo_Resources::Bytes>(std::string_view path);
template <>
std::shared_ptr<Ruvo_Resources::Template>
Ruvo_Resources::Load<Ruvo_Resources::Template>(std::string_view path);
