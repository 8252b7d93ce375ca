/*
 * Holds the play, pause and focus flags and sends pause and focus changes to components. The flag
 * is stored before the send, so a handler reads the new value.
 */
#include "engine/Application.h"

#include "engine/Component.h"
#include "engine/Runtime.h"
#include "engine/World.h"

namespace engine {
Application::State Application::state;
ResetHook Application::reset([] { state = {}; });

void Application::SetPlaying(bool value) {
    state.playing = value;
}

void Application::SetPaused(bool value) {
    if (value == state.paused) return;
    state.paused = value;
    World::SendToAll(&Component::OnApplicationPause, value, "OnApplicationPause");
}
bool Application::isPaused() {
    return state.paused;
}

void Application::SetFocused(bool value) {
    if (value != state.focused) {
        state.focused = value;
        World::SendToAll(&Component::OnApplicationFocus, value, "OnApplicationFocus");
    }
    // Outside the check on purpose: SetFocused(true) on a focused but paused app still resumes it.
    SetPaused(!value);
}
bool Application::isFocused() {
    return state.focused;
}

} // namespace engine
