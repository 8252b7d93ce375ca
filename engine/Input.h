#pragma once
// Touches with phases, the pointer (the mouse maps to the first touch), key presses and releases
// (Escape is the back key), screen size and dots per inch. Each frame starts with BeginFrame(),
// which takes the frame's raw input from the current source: the window's event pump, or a
// HeadlessInput that a test or a bot fills frame by frame.
#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};      // pixels, origin at the bottom left
    glm::vec2 deltaPosition{0.0f}; // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode {
    None,
    Escape,
    Return,
    Space,
    Backspace,
    Tab,
    Left,
    Right,
    Up,
    Down,
    F1,
    F2,
    F3,
    F4,
    F5,
    F12
};

// What a source reports for one frame: finger states (down fingers with positions), key edges,
// the screen, and a quit request.
struct RawInput {
    struct Finger {
        int id;
        glm::vec2 position;
    };
    std::vector<Finger> fingersDown;
    std::vector<KeyCode> keysPressed;
    std::vector<KeyCode> keysReleased;
    int screenWidth = 1080;
    int screenHeight = 1920;
    float dpi = 160.0f;
    bool quit = false;
    std::vector<std::string> filesDropped; // paths of files dropped onto the window this frame
    float wheel = 0.0f;                    // mouse wheel notches this frame, positive: away from the user
};

class InputSource {
public:
    virtual ~InputSource() = default;
    // Fills `raw` with the state at the start of this frame. `raw` holds the previous frame's
    // fingers and screen on entry.
    virtual void Poll(RawInput& raw) = 0;
};

class Input {
public:
    static int touchCount();
    static const Touch& GetTouch(int index);
    static const std::vector<Touch>& touches();
    // The first touch, as the mouse would report it.
    static glm::vec2 pointerPosition();
    static bool pointerDown();
    static bool pointerPressedThisFrame();
    static bool pointerReleasedThisFrame();

    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool GetKey(KeyCode key);

    static int screenWidth();
    static int screenHeight();
    static float dpi();
    static bool quitRequested();
    // Files dropped onto the window this frame (full paths, in the order dropped).
    static const std::vector<std::string>& filesDropped();
    // Mouse wheel notches turned this frame (positive: away from the user, to scroll up).
    static float mouseWheel();

    // The source feeding the frames (not owned); nullptr means no input at all.
    static void SetSource(InputSource* source);
    static InputSource* source();
    // Called by the frame loop first thing in every frame.
    static void BeginFrame();
};

// An input source for tests and bots: calls made between two frames take effect at the start of
// the next frame. A press and release queued for the same frame are spread over two frames so
// the press is seen.
class HeadlessInput : public InputSource {
public:
    void Press(glm::vec2 position, int finger = 0);
    void MoveTo(glm::vec2 position, int finger = 0);
    void Release(int finger = 0);
    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    // Press and release in one go (the release reaches the frame after the press).
    void Tap(glm::vec2 position, int finger = 0);
    void TapKey(KeyCode key);
    void SetScreen(int width, int height, float dpi);
    void RequestQuit();
    void DropFile(std::string path);
    void TurnWheel(float notches);

    void Poll(RawInput& raw) override;

private:
    struct Pending {
        enum Kind { Press, Move, Release, KeyDown, KeyUp } kind;
        int finger;
        glm::vec2 position;
        KeyCode key;
    };
    std::vector<Pending> pending;
    std::vector<Pending> nextFrame;
    bool quit = false;
    std::vector<std::string> dropped;
    float wheel = 0.0f;
    int width = 1080, height = 1920;
    float screenDpi = 160.0f;
};

} // namespace engine
