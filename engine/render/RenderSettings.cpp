/*
 * Keeps one settings object; the reset assigns defaults into it, so references stay valid.
 */
#include "engine/render/RenderSettings.h"

#include "engine/Runtime.h"

namespace engine {

RenderSettings& RenderSettings::Current() {
    static RenderSettings settings;
    return settings;
}

namespace {
ResetHook reset([] { RenderSettings::Current() = RenderSettings{}; });
} // namespace

} // namespace engine
