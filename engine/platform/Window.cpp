/*
 * Opens one SDL window with an OpenGL 3.3 core context and turns SDL's event queue into a RawInput
 * for each frame. Open has to succeed before the other calls have an effect: without a window,
 * Poll and SwapBuffers return at once and the size and refresh queries give 0. Poll drains the
 * queue, with helpers recording button, focus and minimise state in members, then reports the held
 * button as a finger and works out the pause state from what the whole batch left behind. Mouse
 * positions are kept in drawable pixels with y pointing up.
 */
#include "engine/platform/Window.h"

#include <SDL.h>
#include <cstdlib>
#include <epoxy/gl.h>

#include "engine/Log.h"

namespace engine {

namespace {

// Keys without a case come back as None, which Poll drops, so a new key needs a case here before
// the game can see it. SDLK_AC_BACK, the back button on Android, shares Escape.
KeyCode ToKeyCode(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Return;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_LEFT:
        return KeyCode::Left;
    case SDLK_RIGHT:
        return KeyCode::Right;
    case SDLK_UP:
        return KeyCode::Up;
    case SDLK_DOWN:
        return KeyCode::Down;
    case SDLK_F1:
        return KeyCode::F1;
    case SDLK_F2:
        return KeyCode::F2;
    case SDLK_F3:
        return KeyCode::F3;
    case SDLK_F4:
        return KeyCode::F4;
    case SDLK_F5:
        return KeyCode::F5;
    case SDLK_F12:
        return KeyCode::F12;
    default:
        return KeyCode::None;
    }
}

} // namespace

Window::~Window() {
    Close();
}

// A variable that is set but empty counts as no display. Only the environment is read; no
// connection is tried.
bool Window::HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

bool Window::Open(const WindowOptions& options) {
    Close();
    // SDL picks its video driver during initialisation, so this has to come first.
    if (options.offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // A window that loses focus keeps its mode; the game pauses instead.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        lastError = std::string("no video: ") + SDL_GetError();
        return false;
    }
    // SDL chooses the window's pixel format from these attributes, so they must be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              options.width, options.height, flags);
    if (!window) {
        lastError = std::string("no window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        lastError = std::string("no OpenGL 3.3 context: ") + SDL_GetError();
        // The error text is taken before Close, whose SDL calls could replace it. With no context
        // made, Close only has the window to destroy.
        Close();
        return false;
    }
    // The swap interval and the glGetString calls below act on the current context.
    SDL_GL_MakeCurrent(window, context);
    SetVSync(options.vsync);
    // State from an earlier window is dropped here. The pause flag is cleared directly, so onPause
    // is not called for it.
    focused = true;
    minimised = false;
    pausedFlag = false;
    mouseDown = releaseNextPoll = false;
    Log::Info(std::string("Window open: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) +
              ", OpenGL " + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", video driver " +
              SDL_GetCurrentVideoDriver());
    return true;
}

// The context goes before the window it was made for. Both pointers are nulled, so a second call
// does nothing.
void Window::Close() {
    if (context) SDL_GL_DeleteContext(context);
    context = nullptr;
    if (window) {
        SDL_DestroyWindow(window);
        window = nullptr;
        // SDL's video stays initialised until the process ends: quitting it unloads the display
        // and OpenGL libraries it opened, and what they keep for the process could no longer be
        // told apart from our own leaks. Opening a window again reuses it.
    }
}

void Window::SwapBuffers() {
    if (window) SDL_GL_SwapWindow(window);
}

void Window::SetVSync(bool on) {
    if (!window) return;
    // Adaptive vsync first (a late frame tears instead of waiting a whole refresh), then plain.
    if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    if (window) SDL_GL_GetDrawableSize(window, &w, &h);
    return {w, h};
}

// 0 means the rate is unknown, which SDL may also report for a valid mode.
int Window::refreshRate() const {
    SDL_DisplayMode mode;
    if (!window || SDL_GetWindowDisplayMode(window, &mode) != 0) return 0;
    return mode.refresh_rate;
}

// Events arrive in window units with y down from the top. In an 800x600 window with a 1600x1200
// drawable, the point (100, 50) is scaled by 2 and flipped to (200, 1100).
glm::vec2 Window::ToPixels(int x, int y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    glm::ivec2 px = drawableSize();
    float sx = ww > 0 ? static_cast<float>(px.x) / static_cast<float>(ww) : 1.0f;
    float sy = wh > 0 ? static_cast<float>(px.y) / static_cast<float>(wh) : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(px.y) - static_cast<float>(y) * sy};
}

// onPause hears changes only, though Poll calls this every time.
void Window::SetPaused(bool paused) {
    if (paused == pausedFlag) return;
    pausedFlag = paused;
    if (onPause) onPause(paused);
}

// Keys, wheel and dropped files are added to what raw already holds, so the caller has to empty
// them between frames.
void Window::Poll(RawInput& raw) {
    if (!window) return;
    // A click that went down and up between two frames was shown down for one frame; now it ends.
    if (releaseNextPoll) mouseDown = false;
    releaseNextPoll = false;
    bool pressedThisPoll = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            raw.quit = true;
            break;
        case SDL_DROPFILE:
            if (e.drop.file != nullptr) {
                raw.filesDropped.emplace_back(e.drop.file);
                // SDL hands ownership of the dropped path to the receiver, so it is freed once
                // copied.
                SDL_free(e.drop.file);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
                LeftButton(e.type == SDL_MOUSEBUTTONDOWN, e.button.x, e.button.y, pressedThisPoll);
            break;
        case SDL_MOUSEMOTION:
            mousePixels = ToPixels(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEWHEEL:
            // A flipped wheel reports its values negated; -1 becomes 1 again here.
            raw.wheel +=
                static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
            break;
        case SDL_KEYDOWN:
            // Auto-repeat is skipped, so a held key counts as one press.
            if (!e.key.repeat && ToKeyCode(e.key.keysym.sym) != KeyCode::None)
                raw.keysPressed.push_back(ToKeyCode(e.key.keysym.sym));
            break;
        case SDL_KEYUP:
            if (ToKeyCode(e.key.keysym.sym) != KeyCode::None)
                raw.keysReleased.push_back(ToKeyCode(e.key.keysym.sym));
            break;
        case SDL_WINDOWEVENT:
            WindowEvent(e.window.event);
            break;
        default:
            break;
        }
    }
    ReportFingerAndScreen(raw);
    // Decided after the queue is empty: focus lost and regained within one poll causes no pause.
    SetPaused(!focused || minimised);
}

// A press cancels a release still pending from the same poll, so down, up, down leaves the button
// held. A release in a later poll than its press takes effect at once.
void Window::LeftButton(bool down, int x, int y, bool& pressedThisPoll) {
    if (down) {
        mouseDown = pressedThisPoll = true;
        releaseNextPoll = false;
    } else if (pressedThisPoll) {
        // A quick tap (a touchpad's, say) can go down and up within one frame: it stays down for
        // this frame, so the game sees the press and then the release.
        releaseNextPoll = true;
    } else {
        mouseDown = false;
    }
    mousePixels = ToPixels(x, y);
}

void Window::WindowEvent(uint8_t event) {
    switch (event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        focused = false;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        focused = true;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        minimised = true;
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        minimised = false;
        break;
    default:
        break;
    }
}

void Window::ReportFingerAndScreen(RawInput& raw) const {
    // A release outside the window still ends the finger: SDL captures the mouse while held.
    raw.fingersDown.clear();
    if (mouseDown) raw.fingersDown.push_back({0, mousePixels});
    glm::ivec2 px = drawableSize();
    raw.screenWidth = px.x;
    raw.screenHeight = px.y;
    float ddpi = 0.0f;
    int display = SDL_GetWindowDisplayIndex(window);
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    float pixelScale = ww > 0 ? static_cast<float>(px.x) / static_cast<float>(ww) : 1.0f;
    // The display's figure is scaled to drawable pixels: 96 with a drawable twice the window's
    // width gives 192. If SDL has no usable value, 96 stands in.
    raw.dpi = (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f)
                  ? ddpi * pixelScale
                  : 96.0f * pixelScale;
}

} // namespace engine
