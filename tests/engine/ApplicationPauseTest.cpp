// App pause and focus reach every active and enabled component, once per change.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "tests/support/FreshRuntime.h"

using namespace engine;

namespace {

using Lines = std::vector<std::string>;

// Writes each focus or pause change it hears to a journal shared by all recorders, so the order
// across objects can be compared as one list.
class PauseRecorder : public Component {
public:
    PauseRecorder(Lines& journal, std::string label) : journal(journal), label(std::move(label)) {}
    void OnApplicationFocus(bool focused) override { Note(focused ? "focus" : "blur"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "pause" : "resume"); }
    bool throws = false;

private:
    // The line is written before the throw, so a failing recorder still proves that it was called.
    void Note(const std::string& what) {
        journal.push_back(label + " " + what);
        if (throws) throw std::runtime_error("cannot " + what);
    }
    Lines& journal;
    std::string label;
};

class ApplicationPauseTest : public testsupport::FreshRuntime {
protected:
    Lines journal;
    // Returns the lines so far and leaves the journal empty, so each check sees just the changes
    // since the previous one.
    Lines Take() { return std::exchange(journal, {}); }
};

TEST_F(ApplicationPauseTest, ChangesReachEveryLiveComponentOnce) {
    auto* first = GameObject::Create("first")->AddComponent<PauseRecorder>(journal, "first");
    GameObject::Create("second")->AddComponent<PauseRecorder>(journal, "second");
    // Two ways of not being live are covered: this component sits on an inactive object, while
    // "off" is itself disabled on an active one. Neither label may appear in any list below.
    GameObject::Create("hidden")
        ->AddComponent<PauseRecorder>(journal, "hidden")
        ->gameObject()
        .SetActive(false);
    GameObject::Create("off")->AddComponent<PauseRecorder>(journal, "off")->SetEnabled(false);
    first->throws = true; // one that throws is logged, the others still hear of it
    LogCapture log;

    Application::SetFocused(false);
    // Losing focus also pauses, and every blur comes before the first pause. "first" throws on its
    // blur and is still told of the pause.
    EXPECT_EQ(Take(), (Lines{"first blur", "second blur", "first pause", "second pause"}));
    EXPECT_TRUE(log.Has(LogLevel::Error, "Unhandled exception in OnApplicationPause of first: cannot pause"));
    Application::SetPaused(true); // already in the background
    Application::SetFocused(false);
    EXPECT_EQ(Take(), Lines{});
    EXPECT_TRUE(Application::isPaused());
    EXPECT_FALSE(Application::isFocused());

    first->throws = false;
    Application::SetFocused(true);
    // Regaining focus undoes both states in the same order, focus before resume, with one call to
    // SetFocused.
    EXPECT_EQ(Take(), (Lines{"first focus", "second focus", "first resume", "second resume"}));
    EXPECT_FALSE(Application::isPaused());

    // Minimised while focused: paused without a focus change.
    Application::SetPaused(true);
    // No blur lines appear here, which shows that pausing does not change the focus state in turn.
    EXPECT_EQ(Take(), (Lines{"first pause", "second pause"}));
}

} // namespace
