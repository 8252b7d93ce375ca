#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context (entry points through
// libepoxy), portrait 540x960 by default, resizable, high-DPI aware, with vsync. It is also the
// input source of the frames while it is open: the mouse acts as the first finger (pixels of
// the drawable, origin at the bottom left), Escape (and the back button) is the back key,
// resizing changes the screen size, closing asks the game to quit. Losing focus or being
// minimised, and coming back, are reported once each through onPause.
//
//   engine::Window window;
//   if (!window.Open({})) { log window.error(); run headless }
//   engine::Input::SetSource(&window);
//   window.onPause = [](bool paused) { ... };
//
// With offscreen set (or SDL_VIDEODRIVER=offscreen) the window has no display at all: SDL draws
// through EGL into a buffer of its own (Mesa's software renderer on a machine without a GPU),
// which is how tests and recordings render real frames.
#include <functional>
#include <glm/vec2.hpp>
#include <string>

#include "engine/Input.h"

struct SDL_Window;

namespace engine {

struct WindowOptions {
    std::string title = "Orbalo";
    int width = 540; // window units (screen points); the drawable may hold more pixels
    int height = 960;
    bool resizable = true;
    bool vsync = true;
    bool offscreen = false;
    bool hidden = false;
};

class Window : public InputSource {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window() override;

    // False, with the reason in error(), when no window or no OpenGL 3.3 context can be made.
    bool Open(const WindowOptions& options);
    void Close();
    bool isOpen() const { return window != nullptr; }
    const std::string& error() const { return lastError; }

    void SwapBuffers();
    // 0 off, 1 on (late frames wait for the next refresh).
    void SetVSync(bool on);
    // Pixels of the drawable (the framebuffer), which on a high-DPI screen exceed the window size.
    glm::ivec2 drawableSize() const;
    // Refresh rate of the display the window is on, 0 when unknown (offscreen).
    int refreshRate() const;
    bool paused() const { return pausedFlag; }

    // Called with true when the window loses focus or is minimised, false when it is back.
    std::function<void(bool)> onPause;

    // True when a display to open a window on is known (an X or Wayland session).
    static bool HasDisplay();

    // Takes the window's events for this frame.
    void Poll(RawInput& raw) override;

private:
    void SetPaused(bool paused);
    glm::vec2 ToPixels(int x, int y) const;
    // The steps of Poll: the left button going down or up at window point (x, y), a window
    // event (focus, minimising), then the finger and the screen as this frame reports them.
    void LeftButton(bool down, int x, int y, bool& pressedThisPoll);
    void WindowEvent(uint8_t event);
    void ReportFingerAndScreen(RawInput& raw) const;

    SDL_Window* window = nullptr;
    void* context = nullptr;
    std::string lastError;
    bool mouseDown = false;
    bool releaseNextPoll = false;
    glm::vec2 mousePixels{0.0f};
    bool focused = true;
    bool minimised = false;
    bool pausedFlag = false;
};

} // namespace engine
