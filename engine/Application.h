#pragma once
// The application's state as the platform reports it.
//
// Play flag: true while the game runs, false in authoring tools, which edit the stored values of
// shared assets.
//
// Pause and focus: whoever sees the app go to the background and come back reports it here: the
// desktop window (focus lost or minimised), a headless run's command line, a test. Each change
// is sent at once to every active and enabled component (Component::OnApplicationFocus,
// Component::OnApplicationPause); reporting the state the app is already in sends nothing.
namespace engine {

struct ResetHook;

class Application {
public:
    // Read on hot paths (every pool take): inline. The setter is not: a binary that changes the
    // flag links Application.cpp, whose reset hook sets it back to true between tests.
    static bool IsPlaying() { return state.playing; }
    static void SetPlaying(bool value);

    // The app went to the background (true) or came back (false).
    static void SetPaused(bool paused);
    static bool isPaused();
    // The window gained or lost the focus. Losing it also pauses the app and gaining it resumes
    // it (after the focus notification), so a desktop window only reports its focus; it calls
    // SetPaused(true) itself when minimised.
    static void SetFocused(bool focused);
    static bool isFocused();

private:
    // The class-wide state; a runtime reset starts it afresh.
    struct State {
        bool playing = true;
        bool paused = false;
        bool focused = true;
    };
    static State state;
    static ResetHook reset;
};

} // namespace engine
