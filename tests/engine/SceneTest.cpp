// Scene objects and components: notification order, activity in the hierarchy, destruction at
// the end of the frame, transforms and parenting, scene loads and templates.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/epsilon.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "tests/support/FreshRuntime.h"

using namespace engine;

namespace {

using Lines = std::vector<std::string>;

// Writes every notification it gets into a shared journal as "<label>.<Notification>".
class Recorder : public Component {
public:
    // The journal is held by reference, so it must outlive the component: even OnDestroy still
    // writes to it.
    Recorder(Lines& journal, std::string label) : journal(journal), label(std::move(label)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        // The line is written before the hook runs, so whatever the hook sets off appears in the
        // journal after this component's own Update.
        Note("Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    // Optional hook for changing the scene from inside a running Update; left empty, it is
    // skipped.
    std::function<void()> onUpdate;

private:
    void Note(const char* what) { journal.push_back(label + "." + what); }
    Lines& journal;
    std::string label;
};

// Only lifecycle notifications, no per-frame ones.
class Quiet : public Component {
public:
    explicit Quiet(Lines& journal) : journal(journal) {}
    void OnEnable() override { journal.push_back("quiet.OnEnable"); }
    void OnDisable() override { journal.push_back("quiet.OnDisable"); }

private:
    Lines& journal;
};

// One journal is shared by the recorders of a test, so the order of its lines is the order of
// notifications across objects, not just within one.
class SceneTest : public testsupport::FreshRuntime {
protected:
    Lines journal;
    // Returns the lines gathered since the last call and leaves the journal empty, so each
    // expectation covers one stretch of the test. Called without using the result, it drops setup
    // lines.
    Lines Take() { return std::exchange(journal, {}); }
};

// Pins down the order inside one frame and what a component misses when it is added half-way
// through.
TEST_F(SceneTest, NotificationsFollowTheFrameOrder) {
    GameObject* a = GameObject::Create("a");
    Recorder* ra = a->AddComponent<Recorder>(journal, "a");
    // The object is active, so both notifications come from within AddComponent, before a frame
    // has run.
    EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable"}));

    // A component added during Update wakes at once but starts and updates in the next frame.
    bool added = false;
    ra->onUpdate = [&] {
        // The flag lets only the first Update add a component; without it each later frame would
        // add one more. The label "b" marks a second recorder on the same object a.
        if (!std::exchange(added, true)) a->AddComponent<Recorder>(journal, "b");
    };
    Engine::Step();
    // The newcomer also gets no LateUpdate in this frame: it takes no part in the per-frame calls
    // until its Start has run.
    EXPECT_EQ(Take(), (Lines{"a.Start", "a.Update", "b.Awake", "b.OnEnable", "a.LateUpdate"}));
    Engine::Step();
    // The pending Start comes ahead of the updates of all components, including a's, which was
    // there first. a.Start does not come again.
    EXPECT_EQ(Take(), (Lines{"b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

// An object counts as active only if it and its ancestors are; components wake, pause and resume
// by that combined state.
TEST_F(SceneTest, ActivityFollowsTheHierarchy) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent);
    GameObject* hidden = GameObject::Create("hidden", parent);
    // This has to come before the recorder is added: on an active object AddComponent would wake
    // it at once.
    hidden->SetActive(false);
    child->AddComponent<Recorder>(journal, "child");
    hidden->AddComponent<Recorder>(journal, "hidden");
    // Nothing wakes on an inactive object, and searches skip it unless asked not to.
    EXPECT_EQ(Take(), (Lines{"child.Awake", "child.OnEnable"}));
    // Only child's recorder counts here; passing true adds the one on hidden, which makes two.
    EXPECT_EQ(parent->GetComponentsInChildren<Recorder>().size(), 1u);
    EXPECT_EQ(parent->GetComponentsInChildren<Recorder>(true).size(), 2u);
    // The search begins on the inactive object itself, so even its own component is passed over.
    EXPECT_EQ(hidden->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_NE(hidden->GetComponentInChildren<Recorder>(true), nullptr);

    parent->SetActive(false);
    // The object's own flag stays set while the combined state turns false, which is what lets
    // child come back by itself when parent is activated again.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    // The recorder on hidden stays silent, as it was never awake and so has nothing to disable.
    EXPECT_EQ(Take(), (Lines{"child.OnDisable"}));
    Engine::Step();
    EXPECT_EQ(Take(), Lines{}); // no Start, no Update while inactive

    // Activating the hidden child under an inactive parent changes nothing yet.
    hidden->SetActive(true);
    EXPECT_EQ(Take(), Lines{});
    parent->SetActive(true);
    // The child woke earlier and is only enabled again, while hidden wakes for the first time and
    // gets both calls.
    EXPECT_EQ(Take(), (Lines{"child.OnEnable", "hidden.Awake", "hidden.OnEnable"}));
    Engine::Step();
    // The child's Start is still due, because no frame ran while it was active before. Both Starts
    // come before the first Update.
    EXPECT_EQ(Take(), (Lines{"child.Start", "hidden.Start", "child.Update", "hidden.Update",
                             "child.LateUpdate", "hidden.LateUpdate"}));

    // Moving an active object under an inactive one disables it.
    GameObject* off = GameObject::Create("off");
    off->SetActive(false);
    child->SetParent(off);
    EXPECT_EQ(Take(), (Lines{"child.OnDisable"}));
}

// Waking depends on the object being active, starting on the component being enabled too.
TEST_F(SceneTest, DisabledComponentAwakesButDoesNotStartUntilEnabled) {
    GameObject* a = GameObject::Create("a");
    // The object is inactive first so that the recorder can be disabled before it wakes. On an
    // active object AddComponent would already have sent Awake and OnEnable.
    a->SetActive(false);
    Recorder* r = a->AddComponent<Recorder>(journal, "a");
    r->SetEnabled(false);
    a->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"a.Awake"}));
    EXPECT_FALSE(r->isActiveAndEnabled());
    Engine::Step();
    // A frame passes without Start, which stays owed until the component is enabled.
    EXPECT_EQ(Take(), Lines{});
    r->SetEnabled(true);
    Engine::Step();
    EXPECT_EQ(Take(), (Lines{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
    r->SetEnabled(false);
    r->SetEnabled(true);
    Engine::Step();
    EXPECT_EQ(Take(), (Lines{"a.OnDisable", "a.OnEnable", "a.Update", "a.LateUpdate"})); // Start only once
}

// Enabling and disabling components from inside an Update must neither skip nor repeat the others
// in the same pass.
TEST_F(SceneTest, ChangesDuringUpdateDoNotDisturbTheOthers) {
    GameObject* o = GameObject::Create("o");
    Recorder* first = o->AddComponent<Recorder>(journal, "first");
    Recorder* second = o->AddComponent<Recorder>(journal, "second");
    Recorder* third = o->AddComponent<Recorder>(journal, "third");
    Engine::Step();
    Take();
    // The first disables itself and the second; the third still updates in this frame.
    first->onUpdate = [&] {
        // The component disables itself while its own Update is still running; OnDisable is sent
        // right there, inside the call.
        first->SetEnabled(false);
        second->SetEnabled(false);
    };
    Engine::Step();
    // The second is disabled before its turn and so gets no Update, and neither of the two gets a
    // LateUpdate.
    EXPECT_EQ(Take(), (Lines{"first.Update", "first.OnDisable", "second.OnDisable", "third.Update",
                             "third.LateUpdate"}));
    first->onUpdate = nullptr;
    third->onUpdate = [&] { first->SetEnabled(true); };
    Engine::Step();
    // A component enabled again joins at the back of the order. The first misses the Update pass
    // under way but is in time for LateUpdate, now behind the third.
    EXPECT_EQ(Take(), (Lines{"third.Update", "first.OnEnable", "third.LateUpdate", "first.LateUpdate"}));
    Engine::Step();
    // The new order lasts: the third, which never left, stays ahead of the first although it was
    // added later.
    EXPECT_EQ(Take(), (Lines{"third.Update", "first.Update", "third.LateUpdate", "first.LateUpdate"}));
}

// Destroy only marks its object; the teardown comes after the last LateUpdate of the frame and
// takes the children along.
TEST_F(SceneTest, DestroyWaitsForTheEndOfTheFrame) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent);
    GameObject* keeper = GameObject::Create("keeper");
    Recorder* rp = parent->AddComponent<Recorder>(journal, "parent");
    child->AddComponent<Recorder>(journal, "child");
    keeper->AddComponent<Recorder>(journal, "keeper");
    Engine::Step();
    Take();

    // A Ref can still be tested once its object is gone, whereas the plain pointers parent and
    // child must not be followed after the next step.
    Ref<GameObject> parentRef(parent), childRef(child);
    rp->onUpdate = [&] {
        GameObject::Destroy(parent);
        GameObject::Destroy(parent); // twice is once
        // A marked object can no longer be found, although it still lives and gets its remaining
        // calls in this frame.
        EXPECT_EQ(GameObject::Find("parent"), nullptr);
    };
    Engine::Step();
    // Both marked objects finish the frame first. Then the whole subtree is disabled before any of
    // it is destroyed, parent ahead of child in both rounds.
    EXPECT_EQ(Take(), (Lines{"parent.Update", "child.Update", "keeper.Update", "parent.LateUpdate",
                             "child.LateUpdate", "keeper.LateUpdate", "parent.OnDisable", "child.OnDisable",
                             "parent.OnDestroy", "child.OnDestroy"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(GameObject::Find("keeper"), keeper);
    Engine::Step();
    EXPECT_EQ(Take(), (Lines{"keeper.Update", "keeper.LateUpdate"}));

    // A single component goes alone, after living out the frame; its object stays.
    Recorder* extra = keeper->AddComponent<Recorder>(journal, "extra");
    Engine::Step();
    Take();
    Component::Destroy(extra);
    // The marked component is left out of searches at once, so the count is already 1 while the
    // component still has a frame of updates ahead.
    EXPECT_EQ(keeper->GetComponents<Recorder>().size(), 1u);
    Engine::Step();
    EXPECT_EQ(Take(), (Lines{"keeper.Update", "extra.Update", "keeper.LateUpdate", "extra.LateUpdate",
                             "extra.OnDisable", "extra.OnDestroy"}));
    EXPECT_EQ(keeper->GetComponents<Recorder>().size(), 1u);
    EXPECT_TRUE(keeper->activeInHierarchy());
}

// Compares each coordinate within 1e-4, since rotations leave small rounding errors, and prints
// both vectors on failure. The test goes on after a mismatch.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(actual, expected, 1e-4f)))
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

// Follows one child through world and local values in both directions. The accessors read when
// called without an argument and write when given one.
TEST_F(SceneTest, TransformAddsUpThroughParents) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform().localPosition({10, 0, 0});
    parent->transform().localEulerAngles({0, 90, 0});
    parent->transform().localScale(glm::vec3(2));
    GameObject* child = GameObject::Create("child", parent);
    // Traced through the parent: (1, 0, 0) is doubled to (2, 0, 0), turned to (0, 0, -2) and moved
    // to (10, 0, -2).
    child->transform().localPosition({1, 0, 0});

    // Scale, then rotate (+x turns to -z about +y), then move.
    ExpectNear(child->transform().position(), {10, 0, -2});
    // The child has no rotation of its own, so the parent's quarter turn alone takes its forward
    // axis from +z to +x.
    ExpectNear(child->transform().forward(), {1, 0, 0});
    ExpectNear(child->transform().lossyScale(), glm::vec3(2));
    // The same steps undone in reverse: subtract to get (0, 0, -2), turn back to (2, 0, 0), halve
    // to (1, 0, 0).
    ExpectNear(parent->transform().InverseTransformPoint({10, 0, -2}), {1, 0, 0});

    // Writing a world position is converted to a local one: (10, 4, 0) is (0, 4, 0) away from the
    // parent, the turn about y leaves that alone, and halving gives (0, 2, 0).
    child->transform().position({10, 4, 0});
    ExpectNear(child->transform().localPosition(), {0, 2, 0});

    // Leaving the parent keeps the world placement...
    child->SetParent(nullptr);
    // Without a parent local and world values are the same, so the doubled scale and the quarter
    // turn now show up as the child's own.
    ExpectNear(child->transform().localPosition(), {10, 4, 0});
    ExpectNear(child->transform().localScale(), glm::vec3(2));
    ExpectNear(child->transform().forward(), {1, 0, 0});
    // ...or, on request, the local one.
    child->transform().localPosition({1, 0, 0});
    child->transform().localScale(glm::vec3(1));
    // glm's quaternion constructor takes w first, so this is the identity. Scale and rotation need
    // resetting as well, because leaving the parent wrote the world values into them.
    child->transform().localRotation(glm::quat(1, 0, 0, 0));
    child->SetParent(parent, false);
    ExpectNear(child->transform().localPosition(), {1, 0, 0});
    ExpectNear(child->transform().position(), {10, 0, -2});
    EXPECT_EQ(parent->FindChild("child"), child);

    // A cycle is refused.
    LogCapture capture;
    // The child is under the parent at this point, so the request would close a loop. Both links
    // must come out of the refusal unchanged.
    parent->SetParent(child);
    EXPECT_TRUE(capture.HasWarning("Cannot put parent under child: child is inside parent"));
    EXPECT_EQ(parent->parent(), nullptr);
    EXPECT_EQ(child->parent(), parent);
}

// A load has two stages: the new scene is built, then activated in exchange for the old one. The
// test holds it between the two.
TEST_F(SceneTest, SceneLoadHoldsActivationAndKeepsSurvivors) {
    GameObject* survivor = GameObject::Create("survivor");
    GameObject::DontDestroyOnLoad(survivor);
    // Held through a Ref because the scene change destroys this object and the test asks about it
    // afterwards.
    Ref<GameObject> splash(GameObject::Create("splash"));
    splash->AddComponent<Recorder>(journal, "splash");
    // The callback builds the scene's contents when a load runs it, not at registration.
    SceneManager::Register("Main", [&] {
        GameObject* hud = GameObject::Create("hud");
        GameObject::Create("score", hud)->AddComponent<Recorder>(journal, "score");
    });
    // One frame gets splash's waking and Start out of the way, so that only its per-frame calls
    // remain to be counted.
    Engine::Step();
    Take();

    // With false the finished scene waits for allowSceneActivation; until then the progress stops
    // at 0.9.
    auto load = SceneManager::LoadSceneAsync("Main", false);
    ASSERT_TRUE(load);
    Engine::RunFrames(3);
    // Built, but held: nothing of it wakes and the old scene runs on.
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(GameObject::Find("hud"), nullptr);
    EXPECT_EQ(Take(), (Lines{"splash.Update", "splash.LateUpdate", "splash.Update", "splash.LateUpdate",
                             "splash.Update", "splash.LateUpdate"}));

    int completed = 0;
    // Counting calls, rather than setting a flag, would also show a second firing.
    load->completed.Add(this, [&] { ++completed; });
    load->allowSceneActivation(true);
    Engine::Step();
    // The old scene lives out the frame and is torn down before the new one wakes, so the two are
    // never active together. Start of the new recorder falls to the next frame.
    EXPECT_EQ(Take(), (Lines{"splash.Update", "splash.LateUpdate", "splash.OnDisable", "splash.OnDestroy",
                             "score.Awake", "score.OnEnable"}));
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(SceneManager::activeSceneName(), "Main");
    EXPECT_FALSE(splash);
    EXPECT_EQ(GameObject::Find("survivor"), survivor);
    EXPECT_NE(GameObject::Find("score"), nullptr);
    Engine::Step();
    EXPECT_EQ(Take(), (Lines{"score.Start", "score.Update", "score.LateUpdate"}));

    LogCapture capture;
    // An unknown name gives null and a warning, and no load begins.
    EXPECT_EQ(SceneManager::LoadScene("Nowhere"), nullptr);
    EXPECT_TRUE(capture.HasWarning("Scene 'Nowhere' is not registered"));
}

// The single-instance idiom: a second copy removes itself as it wakes and never starts.
class Single : public Recorder {
public:
    using Recorder::Recorder;
    // The base call comes first so that the journal shows the copy waking before it removes
    // itself.
    void Awake() override {
        Recorder::Awake();
        if (instance)
            GameObject::Destroy(&gameObject());
        else
            instance = this;
    }
    // Being static, this pointer outlives objects, runtime resets and tests. Nothing clears it
    // when its object is destroyed, so the test does so itself at both ends.
    static inline Single* instance = nullptr;
};

TEST_F(SceneTest, AnObjectDestroyedAsItWakesNeverStarts) {
    Single::instance = nullptr;
    GameObject::Create("first")->AddComponent<Single>(journal, "first");
    SceneManager::Register("Twice",
                           [&] { GameObject::Create("second")->AddComponent<Single>(journal, "second"); });
    SceneManager::LoadScene("Twice");
    GameObject* survivor = GameObject::Find("first");
    // The load has been requested but the switch waits for the end of the next frame, so marking
    // the object now is still in time to save it.
    GameObject::DontDestroyOnLoad(survivor);
    Engine::Step();
    // Destroy called in Awake only marks the object, so OnEnable still follows. The teardown then
    // comes within the same step, ahead of the frame that would have brought Start.
    EXPECT_EQ(Take(),
              (Lines{"first.Awake", "first.OnEnable", "first.Start", "first.Update", "first.LateUpdate",
                     "second.Awake", "second.OnEnable", "second.OnDisable", "second.OnDestroy"}));
    EXPECT_EQ(GameObject::Find("second"), nullptr);
    Single::instance = nullptr;
}

// Objects kept across scene loads are not kept across a reset.
TEST_F(SceneTest, RuntimeResetTearsDownSurvivorsToo) {
    GameObject* survivor = GameObject::Create("survivor");
    GameObject::DontDestroyOnLoad(survivor);
    survivor->AddComponent<Recorder>(journal, "survivor");
    Ref<GameObject> ref(survivor);
    Engine::RunFrames(2);
    Take();
    Runtime::Reset();
    // The teardown happens inside Reset itself, with no frame needed to bring it about.
    EXPECT_EQ(Take(), (Lines{"survivor.OnDisable", "survivor.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(GameObject::Find("survivor"), nullptr);
    EXPECT_EQ(Time::frameCount(), 0);
    Engine::Step();
    // A frame after the reset must not reach the destroyed recorder.
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(SceneTest, TemplatesInstantiateIndependentCopies) {
    // The callback fills in a root object that it is handed, and runs anew for each copy, so the
    // copies share no children.
    Templates::Register("Coin", [](GameObject& root) {
        root.tag = "coin";
        GameObject* shine = GameObject::Create("shine", &root);
        shine->transform().localPosition({0, 1, 0});
    });
    GameObject* holder = GameObject::Create("holder");
    holder->transform().localPosition({5, 0, 0});
    GameObject* a = Templates::Instantiate("Coin", holder);
    GameObject* b = Templates::Instantiate("Coin");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name(), "Coin");
    EXPECT_EQ(a->parent(), holder);
    // The copy keeps its local placement under the holder: (5, 0, 0) plus shine's own (0, 1, 0).
    ExpectNear(a->FindChild("shine")->transform().position(), {5, 1, 0});

    a->FindChild("shine")->transform().localPosition({0, 3, 0});
    a->FindChild("shine")->SetActive(false);
    // Moving and hiding the shine of one copy must leave the other's where the template put it.
    ExpectNear(b->FindChild("shine")->transform().position(), {0, 1, 0});
    EXPECT_TRUE(b->FindChild("shine")->activeSelf());
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("coin").size(), 2u);

    LogCapture capture;
    EXPECT_EQ(Templates::Instantiate("Gem"), nullptr);
    EXPECT_TRUE(capture.HasWarning("Template 'Gem' is not registered"));
}

} // namespace
