#include "engine/Application.h"

#include "engine/Component.h"
#include "engine/Runtime.h"
#include "engine/World.h"

namespace engine {
namespace {
bool paused = false;
bool focused = true;
ResetHook resetState([] {
    Application::SetPlaying(true);
    paused = false;
    focused = true;
});
} // namespace

void Application::SetPlaying(bool value) {
    playing = value;
}

void Application::SetPaused(bool value) {
    if (value == paused) return;
    paused = value;
    World::SendToAll(&Component::OnApplicationPause, value, "OnApplicationPause");
}
bool Application::isPaused() {
    return paused;
}

void Application::SetFocused(bool value) {
    if (value != focused) {
        focused = value;
        World::SendToAll(&Component::OnApplicationFocus, value, "OnApplicationFocus");
    }
    SetPaused(!value);
}
bool Application::isFocused() {
    return focused;
}

} // namespace engine
