// Scene elements and the one diamond on the track: where elements stand, the single-instance
// rules, and collecting the diamond (old and new holders).
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "assets/AssetRegistry.h"
#include "assets/IntAsset.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/physics/Collider.h"
#include "gameplay/DiamondControl.h"
#include "gameplay/DiamondControl2.h"
#include "gameplay/GameElement.h"
#include "gameplay/PrefabPoolServices.h"
#include "tests/support/FreshRuntime.h"

namespace {

// An element that journals its hooks.
class Sign : public GameElement {
public:
    // Borrowed from the fixture, not owned. It is null until MakeSign sets it, so both hooks check
    // it before writing.
    std::vector<std::string>* journal = nullptr;
    const std::string& eType() const override {
        // Static because the function returns a reference, which must outlive the call. The same
        // text is the key the tests pass to GetElementByType and internal_ShowAt.
        static const std::string type = "Sign";
        return type;
    }

protected:
    void OnShow() override {
        if (journal) journal->push_back("show " + gameObject().name());
    }
    void OnHide() override {
        if (journal) journal->push_back("hide " + gameObject().name());
    }
};

// Builds bare platforms, signs and a diamond holder for the tests below. Signs made through
// MakeSign write to one journal, so its order shows how the hooks of different elements
// interleave.
class ElementTest : public testsupport::FreshRuntime {
protected:
    // Occupancy is keyed by the transform's address and not by its position, so two platforms left
    // at the default origin still count as different places.
    engine::Transform* Platform(const char* name, glm::vec3 at = glm::vec3(0.0f)) {
        engine::GameObject* p = engine::GameObject::Create(name);
        p->transform().position(at);
        return &p->transform();
    }
    Sign* MakeSign(const char* name) {
        auto* sign = engine::GameObject::Create(name)->AddComponent<Sign>();
        sign->journal = &journal;
        return sign;
    }
    // The diamond holder with its diamond as a child 0.45 above the holder's origin.
    DiamondControl2* MakeDiamond(IntAsset* counter) {
        engine::GameObject* holder = engine::GameObject::Create("Diamonds");
        // Kept inactive while it is put together, so that the control already has its diamond and
        // counter when the holder is switched on.
        holder->SetActive(false);
        engine::GameObject* diamond = engine::GameObject::Create("Diamond", holder);
        diamond->transform().localPosition({0, 0.45f, 0});
        auto* control = holder->AddComponent<DiamondControl2>();
        control->diamond = &diamond->transform();
        control->lastSongDiamondPlayed = counter;
        holder->SetActive(true);
        return control;
    }
    std::vector<std::string> journal;
};

TEST_F(ElementTest, ElementsStandAtOnePlaceAndAreFoundByTypeAndAvailability) {
    Sign* a = MakeSign("a");
    Sign* b = MakeSign("b");
    engine::Transform* p1 = Platform("p1");
    engine::Transform* p2 = Platform("p2");

    // Both signs are free here and the one created first is returned, which is why the next two
    // calls put a on p1 and b on p2.
    EXPECT_EQ(GameElement::GetElementByType("Sign", true), a);
    EXPECT_TRUE(GameElement::internal_ShowAt("Sign", p1));
    EXPECT_TRUE(GameElement::internal_ShowAt("Sign", p2));
    EXPECT_EQ(a->occupiedTarget, p1);
    EXPECT_EQ(b->occupiedTarget, p2);
    EXPECT_TRUE(GameElement::HasOccupied(p1));
    // Both signs are placed now, so asking for an available one yields null although two exist.
    EXPECT_EQ(GameElement::GetElementByType("Sign", true), nullptr);

    engine::LogCapture capture;
    EXPECT_FALSE(GameElement::internal_ShowAt("Sign", p1));
    EXPECT_FALSE(GameElement::internal_Show("Sign"));
    // The parentheses pick the count constructor: two copies of the same message, one for each
    // refused call above.
    EXPECT_EQ(capture.Warnings(), std::vector<std::string>(2, "No element of type <Sign> available!"));

    capture.Clear();
    // A mismatch between element and place warns and changes nothing, so b keeps p2 as its target.
    EXPECT_FALSE(GameElement::internal_HideAt(b, p1)); // b stands at p2
    EXPECT_EQ(capture.Warnings(), std::vector<std::string>{"Something broken!"});
    EXPECT_EQ(b->occupiedTarget, p2);
    EXPECT_FALSE(GameElement::internal_HideAt(a, Platform("nowhere"))); // no set there: quietly false

    // Shown somewhere else, an element leaves its old place: it stands at one place only.
    GameElement::internal_ShowAt(b, p1);
    // Nobody hid b at p2; showing it at p1 was enough to empty its old place.
    EXPECT_FALSE(GameElement::HasOccupied(p2));
    GameElement::internal_ShowAt(b, p2);
    // Sign a still stands at p1, so HasOccupied(p1) would be true either way. Only the set itself
    // shows that b has left.
    EXPECT_EQ(GameElement::shared().occupiedMap[p1].count(b), 0u);

    EXPECT_TRUE(GameElement::internal_HideAt(a, p1));
    EXPECT_FALSE(GameElement::HasOccupied(p1));
    EXPECT_TRUE(a->available);
    // Sign b appears three times, for p2, p1 and p2 again. A move calls OnShow once more but not
    // OnHide, so the only hide entry comes from the explicit internal_HideAt.
    EXPECT_EQ(journal, (std::vector<std::string>{"show a", "show b", "show b", "show b", "hide a"}));

    // A destroyed element is absent from the registry and from its place.
    engine::GameObject::Destroy(&b->gameObject());
    engine::Engine::Step();
    EXPECT_FALSE(GameElement::HasOccupied(p2));
    // Sign a still exists but is available. Null here shows that false asks for an occupied
    // element rather than for any element, and b was the only occupied one.
    EXPECT_EQ(GameElement::GetElementByType("Sign", false), nullptr);
}

TEST_F(ElementTest, OneDiamondOnTheTrackAtATime) {
    auto* counter = AssetRegistry::Create<IntAsset>("test.diamonds");
    DiamondControl2* control = MakeDiamond(counter);
    // Kept as a pointer because the same object is reparented throughout: to a platform by AddTo
    // and back under the holder when collected.
    engine::Transform* diamond = control->diamond;
    EXPECT_FALSE(diamond->gameObject().activeSelf()); // hidden at creation
    EXPECT_EQ(control->eType(), "DiamondControl2");
    engine::Transform* p1 = Platform("p1", {0, 0, 10});
    engine::Transform* p2 = Platform("p2", {1, 0, 20});

    EXPECT_TRUE(DiamondControl2::AddTo(p1));
    EXPECT_EQ(diamond->parent(), p1);
    EXPECT_EQ(diamond->localPosition(), glm::vec3(0, 0.45f, 0)); // keeps its offset on the platform
    EXPECT_TRUE(diamond->gameObject().activeSelf());

    engine::LogCapture capture;
    EXPECT_FALSE(DiamondControl2::AddTo(p2));           // out on p1: refused
    EXPECT_FALSE(DiamondControl2::RemoveFromPilar(p2)); // not p2's to give up
    // The capture stays open until the end of the test, so the later check for exactly one warning
    // also covers every call in between.
    EXPECT_TRUE(capture.Warnings().empty());            // p2 never held anything
    EXPECT_EQ(diamond->parent(), p1);

    control->CollectDiamond();
    control->CollectDiamond(); // a second contact in the same frame counts nothing
    // Two calls add only 1: the first frees the diamond, and a diamond that is not out cannot be
    // collected.
    EXPECT_EQ(counter->Value(), 1);
    EXPECT_FALSE(diamond->gameObject().activeSelf());
    EXPECT_EQ(diamond->parent(), &control->transform());
    EXPECT_TRUE(DiamondControl2::AddTo(p2)); // free again for the next platform
    EXPECT_TRUE(DiamondControl2::RemoveFromPilar(p2));
    EXPECT_FALSE(DiamondControl2::RemoveFromPilar(p2)); // already free
    EXPECT_TRUE(DiamondControl2::AddTo(p1));
    // Unlike the refusal before p2 had ever held the diamond, this one warns, because p2 has been
    // used as a place before. The diamond stays on p1.
    EXPECT_FALSE(DiamondControl2::RemoveFromPilar(p2)); // p2 held it once, now p1 does
    EXPECT_EQ(capture.Warnings(), std::vector<std::string>{"Something broken!"});
    EXPECT_EQ(diamond->parent(), p1);

    // A second holder removes itself; the first stays the one diamond.
    engine::GameObject* second = engine::GameObject::Create("Second");
    second->AddComponent<DiamondControl2>();
    // The surplus component is looked for only after a frame has run.
    engine::Engine::Step();
    EXPECT_EQ(DiamondControl2::Api(), control);
    EXPECT_EQ(second->GetComponent<DiamondControl2>(), nullptr);
}

TEST_F(ElementTest, TheRunServicesOfThePoolsPlaceTheOneDiamond) {
    DiamondControl2* control = MakeDiamond(nullptr);
    PrefabPoolServices services;
    engine::Transform* p1 = Platform("p1");
    engine::Transform* p2 = Platform("p2");
    EXPECT_FALSE(services.AddDiamond(nullptr));
    EXPECT_TRUE(services.AddDiamond(p1));
    EXPECT_FALSE(services.AddDiamond(p2));
    // Null means whichever platform has the diamond, here p1. The result tells whether something
    // was taken off, so the repeated call below returns false.
    EXPECT_TRUE(services.RemoveDiamond(nullptr)); // a new run: off whatever holds it
    EXPECT_TRUE(control->available);
    EXPECT_FALSE(services.RemoveDiamond(nullptr));
    EXPECT_TRUE(services.AddDiamond(p2));
    EXPECT_TRUE(services.RemoveDiamond(p2));
}

// The missing counter costs only the count: a warning is logged and the diamond is still released,
// so it can be placed again.
TEST_F(ElementTest, ACollectedDiamondWithoutACounterStillPlaysAndIsFreed) {
    DiamondControl2* control = MakeDiamond(nullptr);
    engine::Transform* p1 = Platform("p1");
    DiamondControl2::AddTo(p1);
    engine::LogCapture capture;
    control->CollectDiamond();
    EXPECT_EQ(capture.Warnings(), std::vector<std::string>{"count diamond == null"});
    EXPECT_TRUE(control->available);
}

TEST_F(ElementTest, TheOlderHolderKeepsTheSameContract) {
    engine::LogCapture capture;
    // Has to run before the holder below is created, since the warning is expected only while no
    // DiamondControl exists.
    EXPECT_FALSE(DiamondControl::AddTo(Platform("early")));
    EXPECT_EQ(capture.Warnings(), std::vector<std::string>{"Diamond not found!"});

    auto* counter = AssetRegistry::Create<IntAsset>("test.diamonds.old");
    engine::GameObject* holder = engine::GameObject::Create("OldDiamonds");
    holder->SetActive(false);
    // Separate from the holder itself so that the test can tell where the diamond returns: it ends
    // up under GE, not under the holder.
    engine::GameObject* rest = engine::GameObject::Create("Rest", holder);
    engine::GameObject* diamond = engine::GameObject::Create("Diamond", holder);
    auto* collider = diamond->AddComponent<engine::BoxCollider>();
    auto* control = holder->AddComponent<DiamondControl>();
    control->diamond = &diamond->transform();
    control->GE = &rest->transform();
    // Differs from 1 so that the counter shows the configured value being added: one collection
    // takes it from 0 to 2.
    control->value = 2;
    control->lastSongDiamondPlayed = counter;
    holder->SetActive(true);

    engine::Transform* p1 = Platform("p1");
    engine::Transform* p2 = Platform("p2");
    EXPECT_TRUE(DiamondControl::AddTo(p1));
    EXPECT_FALSE(DiamondControl::AddTo(p2));
    DiamondControl::RemoveFromPilar(p2); // not the holder: nothing
    // The result of RemoveFromPilar is not used here; the shared parent shows that p1 still has
    // the diamond.
    EXPECT_EQ(DiamondControl::shared().parent, p1);

    // Only the ball collects it.
    engine::GameObject* rock = engine::GameObject::Create("Rock");
    rock->tag = "rock";
    engine::Collider* rockCollider = rock->AddComponent<engine::BoxCollider>();
    // The trigger event is raised by hand, so no physics step or overlapping colliders are needed.
    // The tag of the other object decides whether it counts.
    collider->onTriggerEnter.Invoke(*rockCollider);
    EXPECT_EQ(counter->Value(), 0);
    engine::GameObject* ball = engine::GameObject::Create("Ball");
    ball->tag = "ball";
    // Drops what was logged so far, so the message found below must come from the ball's contact.
    capture.Clear();
    collider->onTriggerEnter.Invoke(*ball->AddComponent<engine::BoxCollider>());
    EXPECT_EQ(counter->Value(), 2);
    EXPECT_TRUE(capture.Has(engine::LogLevel::Info, "Colliect diamond"));
    EXPECT_EQ(DiamondControl::shared().parent, nullptr);
    EXPECT_EQ(diamond->parent(), rest);
    EXPECT_FALSE(diamond->activeSelf());

    DiamondControl::AddTo(p2);
    // Takes the diamond off p2 without naming it, which leaves the shared parent null again.
    DiamondControl::RemoveFromPilar(nullptr); // run start: off whatever holds it
    EXPECT_EQ(DiamondControl::shared().parent, nullptr);
}

} // namespace
