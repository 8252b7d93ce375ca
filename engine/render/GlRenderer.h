#pragma once
// The OpenGL 3.3 renderer of the desktop window: the shadow map of the sun, then every camera's
// view (background, opaque meshes, blended meshes back to front, then sprites, particles, lines,
// ribbons and 3D text in one blended pass back to front), then the UI's draw list on top. The
// window's context must be current while it lives; shaders come from the built-in resources
// (render/*.vert, render/*.frag).
//
//   engine::Window window;  window.Open({});
//   auto renderer = engine::GlRenderer::Create(window);   // null (with a warning) on failure
//   engine::Renderer::Install(std::move(renderer));
#include <memory>
#include <string>

#include "engine/render/Renderer.h"

namespace engine {

class Window;

class GlRenderer : public Renderer {
public:
    ~GlRenderer() override;
    // Null, with the reason in `error`, when the shaders cannot be built.
    static std::unique_ptr<GlRenderer> Create(Window& window, std::string* error = nullptr);

    void RenderFrame() override;
    void Present() override;
    FramePixels ReadPixels() override;

    // Draw calls issued by the last frame (for the frame-time figures).
    int drawCalls() const;

    struct State;

private:
    explicit GlRenderer(Window& window);
    Window& window;
    std::unique_ptr<State> state;
};

} // namespace engine
