/*
 * Loads built-in resources by path as text, bytes or a template, and reads a resource's file from
 * the local folder. The local load runs the checks on the resource and its file first, then reads
 * the bytes, remembers them weakly in the resource and hands them to the callback.
 */
#include "delivery/Ruvo_Resources.h"

#include <system_error>

#include "delivery/Ruvo_Path.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/Templates.h"
#include "startup/SingleInstance.h"

namespace {
// The class-wide state; a runtime reset starts it afresh.
struct Ruvo_ResourcesState {
    Ruvo_Resources* instance = nullptr;
};
Ruvo_ResourcesState state;
engine::ResetHook reset([] { state = {}; });
} // namespace

Ruvo_Resources* Ruvo_Resources::Instance() {
    return state.instance;
}

void Ruvo_Resources::Awake() {
    if (!ClaimSingleInstance(this, state.instance)) return;
}

void Ruvo_Resources::OnDestroy() {
    ReleaseSingleInstance(this, state.instance);
}

engine::GameObject* Ruvo_Resources::Template::Instantiate(engine::GameObject* parent) const {
    return engine::Templates::Instantiate(name, parent);
}

template <> std::shared_ptr<std::string> Ruvo_Resources::Load<std::string>(std::string_view path) {
    std::optional<std::string> text = engine::Resources::Text(path);
    // Null means there is no such text; an empty text still gives an object.
    return text ? std::make_shared<std::string>(std::move(*text)) : nullptr;
}

template <>
std::shared_ptr<Ruvo_Resources::Bytes> Ruvo_Resources::Load<Ruvo_Resources::Bytes>(std::string_view path) {
    std::optional<std::string> text = engine::Resources::Text(path);
    return text ? std::make_shared<Bytes>(text->begin(), text->end()) : nullptr;
}

template <>
std::shared_ptr<Ruvo_Resources::Template>
Ruvo_Resources::Load<Ruvo_Resources::Template>(std::string_view path) {
    std::string name(path);
    // The template holds just its name, which Instantiate looks up again on each call.
    return engine::Templates::Has(name) ? std::make_shared<Template>(Template{name}) : nullptr;
}

bool Ruvo_Resources::ValidateRes(Res* res) {
    if (res == nullptr) {
        engine::Log::Warning("res to load should not be null!");
        return false;
    }
    if (res->IsAlive()) {
        engine::Log::Warning("Res has been loaded & existed in cache! " + res->id());
        return false;
    }
    return true;
}

bool Ruvo_Resources::LocalFileExists(Res& res) {
    // The id becomes part of a path, so it is checked before the disk is touched.
    if (!Ruvo_Path::IsSafeFileName(res.id())) return false;
    std::error_code error;
    bool exists = std::filesystem::is_regular_file(P::LocalFileIO(res.id()), error);
    // A missing file is an ordinary answer and is not logged.
    if (error && error != std::errc::no_such_file_or_directory)
        engine::Log::Warning("Error checking file exist: " + res.id() + "\n" + error.message());
    return exists;
}

// The callback runs on success only. A refused resource, a missing, unreadable or empty file ends
// the task without calling it, so a caller that must know has to check once the task is over.
engine::Task Ruvo_Resources::TryLoadLocalFileIO(std::shared_ptr<Res> res,
                                                std::function<void(std::shared_ptr<Bytes>)> onLoaded) {
    if (!ValidateRes(res.get()) || !LocalFileExists(*res)) co_return;
    res->dataRef.reset();
    std::optional<std::string> text = engine::Files::ReadAll(P::LocalFileIO(res->id()));
    if (!text) {
        engine::Log::Warning("Error while reading file: " + res->id() + "\nthe file cannot be read");
        co_return;
    }
    if (text->empty()) co_return;
    auto bytes = std::make_shared<Bytes>(text->begin(), text->end());
    // The resource is filled before the callback, which can therefore use TryGet. The resource
    // does not own the bytes: they are freed when the task ends unless the callback keeps the
    // pointer.
    if (res->SetCache(bytes) && onLoaded) onLoaded(bytes);
}
