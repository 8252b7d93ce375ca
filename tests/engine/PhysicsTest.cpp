// Trigger contacts between frames and ray casts: swept contacts for fast balls, colliders that
// are switched off, layer masks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "tests/support/FreshRuntime.h"

using namespace engine;

namespace {

using Lines = std::vector<std::string>;

// Sits on the ball and journals every trigger it enters or leaves, by the trigger's name.
class ContactJournal : public Component, public TriggerListener {
public:
    explicit ContactJournal(Lines& journal) : journal(journal) {}
    void OnTriggerEnter(Collider& other) override { journal.push_back("enter " + other.gameObject().name()); }
    void OnTriggerExit(Collider& other) override { journal.push_back("exit " + other.gameObject().name()); }

private:
    // Contacts go straight into the fixture's list, so the list has to outlive the last callback.
    Lines& journal;
};

class PhysicsTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        // With a simulated clock the frame length does not depend on how fast the machine runs the
        // test.
        Time::UseSimulatedClock(1.0 / 60);
    }
    // The ball is placed before its collider is added, so the collider does not start out at the
    // origin.
    SphereCollider& MakeBall(const glm::vec3& at, float radius = 0.1f) {
        GameObject* ball = GameObject::Create("ball");
        ball->transform().position(at);
        auto* sphere = ball->AddComponent<SphereCollider>();
        sphere->radius(radius);
        ball->AddComponent<ContactJournal>(journal);
        return *sphere;
    }
    BoxCollider& MakeBox(const char* name, const glm::vec3& at, const glm::vec3& size, bool trigger = true,
                         int layer = 0) {
        GameObject* object = GameObject::Create(name);
        object->layer = layer;
        object->transform().position(at);
        auto* box = object->AddComponent<BoxCollider>();
        box->size(size);
        box->isTrigger(trigger);
        return *box;
    }
    // Hands over the entries so far and leaves the list empty, so a later call reports only the
    // contacts since this one.
    Lines Take() { return std::exchange(journal, {}); }
    Lines journal;
};

TEST_F(PhysicsTest, AFastBallCrossingAThinTriggerEntersAndLeavesItOnce) {
    // 60 m/s at 60 frames a second: a metre a frame through a plate 0.1 m thick, which the
    // ball is never inside of at the end of any frame.
    struct Case {
        const char* name;
        glm::vec3 direction;
        float speed;
        glm::vec3 offset;
        Lines expected;
    };
    // The plate reaches 0.5 up from its centre and the ball has a radius of 0.1, so they touch up
    // to a height of 0.6: 0.61 passes over and 0.59 grazes. At speed 3 the ball moves 0.05 a frame
    // and overlaps the plate for several frames, which must still give a single enter.
    const Case cases[] = {
        {"straight through", {0, 0, 1}, 60, {}, {"enter plate", "exit plate"}},
        {"at a slant", glm::normalize(glm::vec3(0.3f, 0, 1)), 60, {}, {"enter plate", "exit plate"}},
        {"slowly, staying a while", {0, 0, 1}, 3, {}, {"enter plate", "exit plate"}},
        {"just above it", {0, 0, 1}, 60, {0, 0.61f, 0}, {}},
        {"grazing its top edge", {0, 0, 1}, 60, {0, 0.59f, 0}, {"enter plate", "exit plate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the plate and ball of the previous case. The clock has to be chosen again
        // afterwards.
        Runtime::Reset();
        Time::UseSimulatedClock(1.0 / 60);
        MakeBox("plate", {0, 0, 0}, {1, 1, 0.1f});
        // Going straight at speed 60, the ball stands at -2.55, -1.55, -0.55 and then 0.45.
        // Contact needs a distance of at most 0.05 + 0.1 = 0.15, so only the sweep between the
        // last two positions can find it.
        SphereCollider& ball = MakeBall(c.offset + c.direction * -2.55f);
        // This step records the starting position, from which the first movement is swept.
        Engine::Step();
        for (int frame = 0; frame < 120; ++frame) {
            Transform& t = ball.transform();
            t.position(t.position() + c.direction * (c.speed / 60));
            Engine::Step();
        }
        EXPECT_EQ(Take(), c.expected);
    }
}

TEST_F(PhysicsTest, SwitchedOffCollidersAreIgnoredByTriggersAndRays) {
    BoxCollider& disabled = MakeBox("disabled", {0, 0, 1}, {1, 1, 0.1f});
    disabled.SetEnabled(false);
    BoxCollider& hidden = MakeBox("hidden", {0, 0, 2}, {1, 1, 0.1f});
    // Here the whole object is switched off, above only the collider; both ways must have the same
    // effect.
    hidden.gameObject().SetActive(false);
    MakeBox("live", {0, 0, 3}, {1, 1, 0.1f});
    SphereCollider& ball = MakeBall({0, 0, 0});
    Engine::Step();

    auto hit = Physics::Raycast({0, 0, -1}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "ball");
    // This ray starts beyond the ball, passes the two plates that are off and meets the front of
    // "live" at 3 - 0.05 = 2.95, which is 2.45 from its start.
    hit = Physics::Raycast({0, 0, 0.5f}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "live");
    EXPECT_NEAR(hit->distance, 2.45f, 1e-4f);

    // One jump from 0 to 4 sweeps across the three plates, and only the live one may be journaled.
    ball.transform().position({0, 0, 4});
    Engine::Step();
    EXPECT_EQ(Take(), (Lines{"enter live", "exit live"}));

    // Switched on again, they count once more; a ball switched off mid-contact leaves silently.
    disabled.SetEnabled(true);
    // No step has run since the collider was enabled, so rays must see the change at once.
    hit = Physics::Raycast({0, 0, 0.5f}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "disabled");
    // On the way back from 4 to 1 the ball crosses "live", passes the hidden plate silently and
    // stops inside "disabled", hence an enter with no exit.
    ball.transform().position({0, 0, 1});
    Engine::Step();
    EXPECT_EQ(Take(), (Lines{"enter live", "exit live", "enter disabled"}));
    ball.SetEnabled(false);
    Engine::Step();
    ball.transform().position({0, 0, 10});
    Engine::Step();
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(PhysicsTest, RaysHitTheNearestColliderOnTheMaskedLayersWithinReach) {
    MakeBox("near", {0, 0, 2}, {1, 1, 1}, false, 3);
    MakeBox("far", {0, 0, 10}, {1, 1, 1}, false, 5);
    MakeBox("beside", {5, 0, 2}, {1, 1, 1}, false, 5);
    struct Case {
        int mask;
        float reach;
        const char* expected; // null: no hit
        float distance;
    };
    // Bit n of the mask admits layer n. The boxes are 1 deep, so their front faces lie at 1.5 and
    // 9.5, and reaches of 1.0 and 9.0 fall just short. "beside" shares layer 5 but spans x from
    // 4.5 to 5.5, off the ray.
    const Case cases[] = {
        {Physics::AllLayers, Physics::Infinity, "near", 1.5f},
        {1 << 5, Physics::Infinity, "far", 9.5f},
        {1 << 3 | 1 << 5, Physics::Infinity, "near", 1.5f},
        {1 << 4, Physics::Infinity, nullptr, 0},
        {1 << 5, 9.0f, nullptr, 0},
        {Physics::AllLayers, 1.0f, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << " reach " << c.reach);
        // The direction has length 2 on purpose: distances must come out in world units. Counted
        // in multiples of the direction, "near" would be at 0.75 instead of 1.5.
        auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 2}, c.reach, c.mask);
        if (!c.expected) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider->gameObject().name(), c.expected);
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        // The ray runs from the origin along z, so the z of the hit point equals the distance.
        EXPECT_NEAR(hit->point.z, c.distance, 1e-4f);
        EXPECT_NEAR(hit->normal.z, -1, 1e-4f);
    }
}

TEST_F(PhysicsTest, AColliderMovedByItsParentsIsFollowed) {
    MakeBox("plate", {0, 0, 5}, {1, 1, 0.1f});
    GameObject* carrier = GameObject::Create("carrier");
    GameObject* arm = GameObject::Create("arm", carrier);
    SphereCollider& ball = MakeBall({0, 0, 0});
    ball.gameObject().SetParent(arm);
    Engine::Step();
    carrier->transform().position({0, 0, 5}); // the grandparent moves: into the plate
    Engine::Step();
    EXPECT_EQ(Take(), Lines{"enter plate"});
    arm->transform().localScale(glm::vec3(0.01f)); // shrinks away from it
    // In the world this is 5 + 0.01 * 500 = 10, well beyond the plate at 5.
    ball.transform().localPosition({0, 0, 500});
    Engine::Step();
    EXPECT_EQ(Take(), Lines{"exit plate"});
    ball.gameObject().SetParent(nullptr, false); // out from under the scaled arm: back at z = 500
    ball.transform().localPosition({0, 0, 5});
    Engine::Step();
    EXPECT_EQ(Take(), Lines{"enter plate"});

    // Under a new carrier, the new one moves it and the old one no longer does.
    GameObject* truck = GameObject::Create("truck");
    ball.gameObject().SetParent(truck);
    // The ball is still inside the plate at 5. Silence here shows that the former grandparent no
    // longer carries it.
    carrier->transform().position({0, 0, 50});
    Engine::Step();
    EXPECT_EQ(Take(), Lines{});
    truck->transform().position({0, 0, 20});
    Engine::Step();
    EXPECT_EQ(Take(), Lines{"exit plate"});

    // A carrier that moves and goes in the same frame leaves nothing behind to read.
    truck->transform().position({0, 0, 30});
    // Destroyed after its move but before the step that would handle the move, so that step must
    // cope with an object that is gone.
    GameObject::Destroy(truck);
    Engine::Step();
    carrier->transform().position({0, 0, 0});
    Engine::Step();
    EXPECT_EQ(Take(), Lines{});
}

} // namespace
