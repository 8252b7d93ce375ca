// Scene objects and components: notification order, activity in the hierarchy, destruction at
// the end of the frame, transforms and parenting, templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/epsilon.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "tests/support/FreshRuntime.h"

using namespace engine;

namespace {

// Writes every notification it gets into a shared journal as "<label>.<Notification>".
class Recorder : public Component {
public:
    Recorder(std::vector<std::string>& journal, std::string label)
        : journal(journal), label(std::move(label)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    std::function<void()> onUpdate;

private:
    void Note(const char* what) {
        journal.push_back(label + "." + what);
        if (std::string(what) == "Update" && onUpdate) onUpdate();
    }
    std::vector<std::string>& journal;
    std::string label;
};

class SceneTest : public testsupport::FreshRuntime {
protected:
    std::vector<std::string> journal;
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
};

using Lines = std::vector<std::string>;

TEST_F(SceneTest, NotificationsFollowTheFrameOrder) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Recorder>(journal, "a");
    EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable"}));
    Engine::Step();
    EXPECT_EQ(Take(), (Lines{"a.Start", "a.Update", "a.LateUpdate"}));
    Engine::Step();
    EXPECT_EQ(Take(), (Lines{"a.Update", "a.LateUpdate"}));
}

} // namespace
