#pragma once
// The back end that turns the scene's drawable components and the UI into pixels. A game run
// installs one (the OpenGL renderer of the desktop window); headless runs install none, and
// Renderer::Current() is then a null renderer that draws nothing. Installing adds the render
// phase system of every frame; uninstalling removes it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace engine {

struct FramePixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // top row first
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // Draws every camera's view and the UI over them into the current frame.
    virtual void RenderFrame() = 0;
    // Shows the frame drawn (swaps the window's buffers).
    virtual void Present() {}
    // The last frame drawn; empty for the null renderer.
    virtual FramePixels ReadPixels() { return {}; }
    virtual bool isNull() const { return false; }

    // Takes ownership and draws every frame from now on (replacing the previous renderer).
    static void Install(std::unique_ptr<Renderer> renderer);
    static void Uninstall();
    static Renderer& Current();
    // Asks for a PNG of the next frame drawn (written after that frame's render phase).
    static void RequestScreenshot(std::filesystem::path file);
    // Writes the frame in `pixels` as a PNG; false (with a warning) when it cannot.
    static bool WritePng(const std::filesystem::path& file, const FramePixels& pixels);
};

class NullRenderer : public Renderer {
public:
    void RenderFrame() override {}
    bool isNull() const override { return true; }
};

} // namespace engine
