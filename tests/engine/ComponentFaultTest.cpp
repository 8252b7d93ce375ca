// A component or frame system that throws: the exception is logged with the object's name and
// the frame, the other components and the next frames go on.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "tests/support/FreshRuntime.h"

using namespace engine;

namespace {

using Lines = std::vector<std::string>;

// Journals its per-frame notifications and throws from the one it is told to.
class Faulty : public Component {
public:
    Faulty(Lines& journal, std::string label, std::string throwsIn)
        : journal(journal), label(std::move(label)), throwsIn(std::move(throwsIn)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    // The journal gets its line before the throw, so a notification that fails is listed like any
    // other. That is why one expected list fits every round of the test.
    void Note(const std::string& what) {
        journal.push_back(label + "." + what);
        if (what == throwsIn) throw std::runtime_error(label + " broke in " + what);
    }
    Lines& journal;
    std::string label, throwsIn;
};

class ComponentFaultTest : public testsupport::FreshRuntime {
protected:
    // The components hold a reference to this and still write to it from OnDisable and OnDestroy,
    // so it must not be destroyed before them.
    Lines journal; // outlives the objects, which go in the fixture's runtime reset
};

TEST_F(ComponentFaultTest, AThrowingNotificationIsLoggedAndEverythingElseGoesOn) {
    // Each round lets one notification of "broken" fail. "sibling" shares its object and "other"
    // lives on a second one, so both kinds of neighbour are checked.
    for (std::string notification :
         {"Awake", "OnEnable", "Start", "Update", "LateUpdate", "OnDisable", "OnDestroy"}) {
        SCOPED_TRACE(notification);
        LogCapture log;
        journal.clear();
        GameObject* broken = GameObject::Create("Broken");
        broken->AddComponent<Faulty>(journal, "broken", notification);
        broken->AddComponent<Faulty>(journal, "sibling", "");
        GameObject* other = GameObject::Create("Other");
        other->AddComponent<Faulty>(journal, "other", "");
        Engine::Step();
        Engine::Step();
        // Deactivating reports OnDisable to both components at once. After Destroy, their
        // OnDestroy lines come at the end of the next step, behind the update of "other".
        broken->SetActive(false);
        GameObject::Destroy(broken);
        Engine::Step();

        // Awake and OnEnable run inside AddComponent, one component after the other. From then on
        // each step finishes a phase for all components before the next: Start in the first step
        // alone, then Update, then LateUpdate. The third step has just "other" left to update.
        const Lines expected{
            "broken.Awake",      "broken.OnEnable",    "sibling.Awake",     "sibling.OnEnable",
            "other.Awake",       "other.OnEnable",     "broken.Start",      "sibling.Start",
            "other.Start",       "broken.Update",      "sibling.Update",    "other.Update",
            "broken.LateUpdate", "sibling.LateUpdate", "other.LateUpdate",  "broken.Update",
            "sibling.Update",    "other.Update",       "broken.LateUpdate", "sibling.LateUpdate",
            "other.LateUpdate",  "broken.OnDisable",   "sibling.OnDisable", "other.Update",
            "other.LateUpdate",  "broken.OnDestroy",   "sibling.OnDestroy"};
        EXPECT_EQ(journal, expected);
        // For Start this gives "Unhandled exception in Start of Broken: broken broke in Start":
        // first the notification and the object's name, then the exception's own text.
        const std::string error =
            "Unhandled exception in " + notification + " of Broken: broken broke in " + notification;
        EXPECT_TRUE(log.Has(LogLevel::Error, error)) << ::testing::PrintToString(log.Errors());
        // Removes the remaining object, so that it does not take part in the next round. The lines
        // this adds are dropped by the clear at the top of the loop.
        GameObject::Destroy(other);
        Engine::Step();
    }
}

TEST_F(ComponentFaultTest, AThrowingFrameSystemIsLoggedAndTheFrameGoesOn) {
    LogCapture log;
    SystemHandle failing =
        Engine::AddSystem(FramePhase::Early, [] { throw std::runtime_error("the network fell over"); });
    // Registered after the failing system in the same phase, so its line in the journal shows that
    // the throw did not cut the phase short.
    SystemHandle next = Engine::AddSystem(FramePhase::Early, [&] { journal.push_back("next system"); });
    GameObject::Create("Object")->AddComponent<Faulty>(journal, "object", "");
    // Drops the Awake and OnEnable lines written by AddComponent, leaving what a single step
    // produces.
    journal.clear();
    Engine::Step();
    // Both systems are taken out through their handles. The second one writes to the fixture's
    // journal, so it must not run once the test is over.
    Engine::RemoveSystem(failing);
    Engine::RemoveSystem(next);
    // The Early phase comes before the component's Start, so this order also shows that the frame
    // carried on through its later phases.
    EXPECT_EQ(journal, (Lines{"next system", "object.Start", "object.Update", "object.LateUpdate"}));
    EXPECT_TRUE(log.Has(LogLevel::Error, "Unhandled exception in a frame system: the network fell over"));
}

} // namespace
