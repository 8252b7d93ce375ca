/*
 * Holds the installed renderer, its frame system and a pending screenshot in one static state. The
 * system calls DrawFrame, which draws, saves a requested screenshot and then presents. Without a
 * renderer, Current falls back to a shared null object, so callers need no null check.
 */
#include "engine/render/Renderer.h"

#include <optional>
#include <stb_image_write.h>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {

namespace {

struct Installed {
    std::unique_ptr<Renderer> renderer;
    SystemHandle system;
    std::optional<std::filesystem::path> screenshot;
};

Installed& State() {
    static Installed state;
    return state;
}

NullRenderer& Null() {
    static NullRenderer null;
    return null;
}

void DrawFrame() {
    Installed& s = State();
    if (!s.renderer) return;
    s.renderer->RenderFrame();
    // Pixels are read before Present, since a buffer swap may leave the back buffer undefined. The
    // request is cleared before writing, so a failed write is not retried every frame.
    if (s.screenshot) {
        std::filesystem::path file = *s.screenshot;
        s.screenshot.reset();
        Renderer::WritePng(file, s.renderer->ReadPixels());
    }
    s.renderer->Present();
}

} // namespace

void Renderer::Install(std::unique_ptr<Renderer> renderer) {
    // Removes the old system too, so one DrawFrame runs per frame; a screenshot requested before
    // Install is dropped with it.
    Uninstall();
    Installed& s = State();
    s.renderer = std::move(renderer);
    s.system = Engine::AddSystem(FramePhase::Render, DrawFrame);
}

void Renderer::Uninstall() {
    Installed& s = State();
    if (s.system) Engine::RemoveSystem(s.system);
    s.system = {};
    s.renderer.reset();
    s.screenshot.reset();
}

Renderer& Renderer::Current() {
    Installed& s = State();
    return s.renderer ? *s.renderer : static_cast<Renderer&>(Null());
}

void Renderer::RequestScreenshot(std::filesystem::path file) {
    State().screenshot = std::move(file);
}

bool Renderer::WritePng(const std::filesystem::path& file, const FramePixels& pixels) {
    // A null renderer's empty FramePixels ends here.
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.rgba.size() != static_cast<std::size_t>(pixels.width) * pixels.height * 4) {
        Log::Warning("Screenshot skipped: no frame has been drawn (" + file.string() + ")");
        return false;
    }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!stbi_write_png(file.c_str(), pixels.width, pixels.height, 4, pixels.rgba.data(), pixels.width * 4)) {
        Log::Warning("Screenshot could not be written: " + file.string());
        return false;
    }
    return true;
}

} // namespace engine
