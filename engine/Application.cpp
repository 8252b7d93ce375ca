#include "engine/Application.h"

#include "engine/Runtime.h"

namespace engine {
namespace {
bool playing = true;
ResetHook resetPlaying([] { playing = true; });
} // namespace

bool Application::IsPlaying() {
    return playing;
}
void Application::SetPlaying(bool value) {
    playing = value;
}

} // namespace engine
