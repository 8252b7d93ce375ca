/*
 * Turns the raw state from the current source into input that stays put for a whole frame.
 * BeginFrame empties the one-frame values, lets the source poll, then works out touch phases, held
 * keys and pointer edges by comparing the result with what the previous frame left in the shared
 * state. The getters read that state without changing it, so their answers date from the latest
 * BeginFrame. HeadlessInput queues its calls and replays them in order inside Poll, holding a
 * release back where its press would otherwise go unseen.
 */
#include "engine/Input.h"

#include <algorithm>
#include <utility>

#include "engine/Runtime.h"

namespace engine {
namespace {

struct InputState {
    InputSource* source = nullptr;
    RawInput raw;
    std::vector<Touch> touches;
    // Keys that stay down across frames, without duplicates; the two lists below hold just the
    // current frame's edges.
    std::vector<KeyCode> held;
    std::vector<KeyCode> pressed;
    std::vector<KeyCode> released;
    bool pointerWasDown = false;
    bool pointerIsDown = false;
    glm::vec2 pointer{0.0f};
};

InputState state;
// The reset drops the source pointer along with the rest, so SetSource has to be called again
// before frames are polled.
ResetHook resetInput([] { state = InputState{}; }, -60);

bool Contains(const std::vector<KeyCode>& keys, KeyCode key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

} // namespace

void Input::BeginFrame() {
    InputState& s = state;
    RawInput& raw = s.raw;
    // One-frame values are emptied first because a source may append to them, as HeadlessInput
    // does with keys. The fingers and screen values stay, since a source may build on the previous
    // frame's.
    raw.keysPressed.clear();
    raw.keysReleased.clear();
    raw.quit = false;
    raw.filesDropped.clear();
    raw.wheel = 0.0f;
    if (s.source) s.source->Poll(raw);

    // Touches: fingers that left end this frame and disappear the next.
    std::vector<Touch> next;
    for (const Touch& t : s.touches) {
        // An ended touch is not carried over, so a finger that comes back with the same id counts
        // as unknown below and starts again with Began.
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        auto it = std::find_if(raw.fingersDown.begin(), raw.fingersDown.end(),
                               [&](const RawInput::Finger& f) { return f.id == t.fingerId; });
        Touch moved = t;
        if (it == raw.fingersDown.end()) {
            moved.phase = TouchPhase::Ended;
            moved.deltaPosition = glm::vec2(0.0f);
        } else {
            // A touch at (10, 20) whose finger is now at (13, 20) gets the delta (3, 0) and Moved;
            // an unchanged position gives Stationary.
            moved.deltaPosition = it->position - t.position;
            moved.position = it->position;
            moved.phase = moved.deltaPosition == glm::vec2(0.0f) ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        next.push_back(moved);
    }
    for (const RawInput::Finger& f : raw.fingersDown) {
        bool known =
            std::any_of(next.begin(), next.end(), [&](const Touch& t) { return t.fingerId == f.id; });
        if (!known) next.push_back(Touch{f.id, f.position, glm::vec2(0.0f), TouchPhase::Began});
    }
    s.touches = std::move(next);

    s.pressed = raw.keysPressed;
    s.released = raw.keysReleased;
    // Presses are applied before releases, so a key in both lists ends up not held, although
    // GetKeyDown and GetKeyUp both report it this frame.
    for (KeyCode k : s.pressed)
        if (!Contains(s.held, k)) s.held.push_back(k);
    for (KeyCode k : s.released)
        std::erase(s.held, k);

    // The old value must be saved before it is overwritten, as the edges come from comparing the
    // two. Any finger keeps the pointer down, so a second finger landing is no new press. With no
    // finger left, the position stays where it was, readable in the release frame.
    s.pointerWasDown = s.pointerIsDown;
    s.pointerIsDown = !raw.fingersDown.empty();
    if (!raw.fingersDown.empty()) s.pointer = raw.fingersDown.front().position;
}

int Input::touchCount() {
    return static_cast<int>(state.touches.size());
}
const Touch& Input::GetTouch(int index) {
    // Throws std::out_of_range on a bad index, a negative one included, since it converts to a
    // huge size_t. The reference holds until the next BeginFrame replaces the list.
    return state.touches.at(static_cast<size_t>(index));
}
const std::vector<Touch>& Input::touches() {
    return state.touches;
}
glm::vec2 Input::pointerPosition() {
    return state.pointer;
}
bool Input::pointerDown() {
    return state.pointerIsDown;
}
bool Input::pointerPressedThisFrame() {
    return state.pointerIsDown && !state.pointerWasDown;
}
bool Input::pointerReleasedThisFrame() {
    return !state.pointerIsDown && state.pointerWasDown;
}
bool Input::GetKeyDown(KeyCode key) {
    return Contains(state.pressed, key);
}
bool Input::GetKeyUp(KeyCode key) {
    return Contains(state.released, key);
}
bool Input::GetKey(KeyCode key) {
    return Contains(state.held, key);
}
int Input::screenWidth() {
    return state.raw.screenWidth;
}
int Input::screenHeight() {
    return state.raw.screenHeight;
}
float Input::dpi() {
    return state.raw.dpi;
}
bool Input::quitRequested() {
    return state.raw.quit;
}
const std::vector<std::string>& Input::filesDropped() {
    return state.raw.filesDropped;
}

float Input::mouseWheel() {
    return state.raw.wheel;
}
void Input::SetSource(InputSource* source) {
    state.source = source;
}
InputSource* Input::source() {
    return state.source;
}

void HeadlessInput::Press(glm::vec2 position, int finger) {
    pending.push_back({Pending::Press, finger, position, KeyCode::None});
}
void HeadlessInput::MoveTo(glm::vec2 position, int finger) {
    pending.push_back({Pending::Move, finger, position, KeyCode::None});
}
void HeadlessInput::Release(int finger) {
    pending.push_back({Pending::Release, finger, {}, KeyCode::None});
}
void HeadlessInput::PressKey(KeyCode key) {
    pending.push_back({Pending::KeyDown, 0, {}, key});
}
void HeadlessInput::ReleaseKey(KeyCode key) {
    pending.push_back({Pending::KeyUp, 0, {}, key});
}
// Queued together, the two give Began in the next frame, Ended in the one after, and no touch in
// the third.
void HeadlessInput::Tap(glm::vec2 position, int finger) {
    Press(position, finger);
    Release(finger);
}
void HeadlessInput::TapKey(KeyCode key) {
    PressKey(key);
    ReleaseKey(key);
}
void HeadlessInput::SetScreen(int w, int h, float d) {
    width = w;
    height = h;
    screenDpi = d;
}
void HeadlessInput::RequestQuit() {
    quit = true;
}

void HeadlessInput::DropFile(std::string path) {
    dropped.push_back(std::move(path));
}

void HeadlessInput::TurnWheel(float notches) {
    // Turns add up until the next poll: 2 and then -1 arrive as 1.
    wheel += notches;
}

void HeadlessInput::Poll(RawInput& raw) {
    raw.screenWidth = width;
    raw.screenHeight = height;
    raw.dpi = screenDpi;
    raw.quit = quit;
    // Quit, dropped files and wheel turns are handed over once and then reset, while the screen
    // values are reported again at every poll.
    quit = false;
    raw.filesDropped = std::move(dropped);
    dropped.clear();
    raw.wheel = std::exchange(wheel, 0.0f);
    // Releases held back by the last poll run ahead of newer calls, which keeps the order in which
    // they were queued.
    std::vector<Pending> work = std::move(nextFrame);
    nextFrame.clear();
    work.insert(work.end(), pending.begin(), pending.end());
    pending.clear();
    // Once a finger or key went down this frame, its release waits for the next frame.
    std::vector<int> pressedFingers;
    std::vector<KeyCode> pressedKeys;
    for (const Pending& p : work) {
        // Looked up again for each entry, because adding or erasing a finger invalidates earlier
        // iterators.
        auto finger = std::find_if(raw.fingersDown.begin(), raw.fingersDown.end(),
                                   [&](const RawInput::Finger& f) { return f.id == p.finger; });
        switch (p.kind) {
        case Pending::Press:
            if (finger == raw.fingersDown.end())
                raw.fingersDown.push_back({p.finger, p.position});
            else
                finger->position = p.position;
            pressedFingers.push_back(p.finger);
            break;
        case Pending::Move:
            // A move for a finger that is not down is dropped; it does not start a touch.
            if (finger != raw.fingersDown.end()) finger->position = p.position;
            break;
        case Pending::Release:
            if (std::find(pressedFingers.begin(), pressedFingers.end(), p.finger) != pressedFingers.end())
                nextFrame.push_back(p);
            else if (finger != raw.fingersDown.end())
                raw.fingersDown.erase(finger);
            break;
        case Pending::KeyDown:
            raw.keysPressed.push_back(p.key);
            pressedKeys.push_back(p.key);
            break;
        case Pending::KeyUp:
            if (std::find(pressedKeys.begin(), pressedKeys.end(), p.key) != pressedKeys.end())
                nextFrame.push_back(p);
            else
                raw.keysReleased.push_back(p.key);
            break;
        }
    }
}

} // namespace engine
