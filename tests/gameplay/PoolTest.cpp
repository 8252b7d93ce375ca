// The object-template pools: prewarming over frames, last-in first-out reuse, owners, resizing a
// list from a pool, and the warnings of misuse that change nothing.
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "gameplay/PrefabPool.h"
#include "tests/support/FreshRuntime.h"

namespace {

// Gives the Note template a component that Resize can look up; Burst has none.
class Marker : public engine::Component {};

// A pooled object that, when it is hidden, gives its partner back or leaves bursts behind.
class Linked : public engine::Component {
public:
    engine::GameObject* partner = nullptr;
    int burstsOnHide = 0;
    // Runs inside the Return that hides the object, so these calls re-enter the pools. The partner
    // is cleared before it is returned, and a later reuse of this object starts with no partner.
    void OnDisable() override {
        if (engine::GameObject* p = std::exchange(partner, nullptr)) PrefabPool::Return(p);
        for (; burstsOnHide > 0; --burstsOnHide)
            PrefabPool::Get("Burst");
    }
};

class PoolTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        engine::Templates::Register("Note", [](engine::GameObject& root) { root.AddComponent<Marker>(); });
        engine::Templates::Register("Burst", [](engine::GameObject&) {});
        engine::Templates::Register("Linked", [](engine::GameObject& root) { root.AddComponent<Linked>(); });
    }
    // The pool manager with the given pools, woken as the composition does.
    PrefabPool* Make(std::vector<APool> pools) {
        holder = engine::GameObject::Create("PrefabPool");
        // Inactive while the component is added, so that it wakes with its pools already in place;
        // the first objects are created at that moment.
        holder->SetActive(false);
        auto* manager = holder->AddComponent<PrefabPool>(std::move(pools));
        holder->SetActive(true);
        return manager;
    }
    static APool Pool(std::string id, std::string prefab, int prewarm) {
        APool pool;
        pool.id = std::move(id);
        pool.prefab = std::move(prefab);
        pool.prewarm = prewarm;
        return pool;
    }
    engine::GameObject* holder = nullptr;
};

// One budget of five serves all pools. The sixteen objects come as five when the manager wakes,
// five in the first frame, two notes and three bursts in the second and the last burst in the
// third; the fourth frame shows that nothing follows.
TEST_F(PoolTest, PrewarmCreatesAtMostFivePerFrameAcrossPools) {
    PrefabPool* manager = Make({Pool("MusicNote", "Note", 12), Pool("", "Burst", 4)});
    APool* notes = manager->FindPool("MusicNote");
    APool* bursts = manager->FindPool("Burst"); // no id: the template's name
    ASSERT_NE(notes, nullptr);
    ASSERT_NE(bursts, nullptr);
    std::vector<std::pair<int, int>> created{{notes->totalCreated, bursts->totalCreated}};
    for (int frame = 0; frame < 4; ++frame) {
        engine::Engine::Step();
        created.emplace_back(notes->totalCreated, bursts->totalCreated);
    }
    // The first five at once, then five a frame; the second pool starts where the first ends.
    EXPECT_EQ(created, (std::vector<std::pair<int, int>>{{5, 0}, {10, 0}, {12, 3}, {12, 4}, {12, 4}}));
    EXPECT_EQ(notes->pool.size(), 12u);
    for (const auto& idle : notes->pool) {
        EXPECT_FALSE(idle->activeSelf());
        EXPECT_EQ(idle->parent(), holder);
    }
}

TEST_F(PoolTest, ReuseIsLastInFirstOutAndAnEmptyPoolGrows) {
    PrefabPool* manager = Make({Pool("MusicNote", "Note", 0)});
    APool* notes = manager->FindPool("MusicNote");

    engine::GameObject* a = PrefabPool::Get("MusicNote");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->parent(), nullptr); // a clone made on demand is not under the pool
    EXPECT_TRUE(a->activeSelf());
    engine::GameObject* b = PrefabPool::Get("MusicNote");
    // Moved so that the reset of the local position on return can be seen.
    a->transform().localPosition({3, 4, 5});
    PrefabPool::Return(a);
    PrefabPool::Return(b);
    EXPECT_EQ(a->parent(), holder);
    EXPECT_EQ(a->transform().localPosition(), glm::vec3(0.0f));
    EXPECT_FALSE(a->activeSelf());

    // b went back last and comes out first. Reuse counts as a get but creates nothing: four gets,
    // two objects.
    EXPECT_EQ(PrefabPool::Get("MusicNote"), b);
    EXPECT_EQ(PrefabPool::Get("MusicNote"), a);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(notes->totalCreated, 2);
    EXPECT_EQ(notes->totalGet, 4);
    EXPECT_EQ(notes->totalReturned, 2);

    // An idle object destroyed by the scene is never handed out again.
    PrefabPool::Return(a);
    PrefabPool::Return(b);
    engine::GameObject::Destroy(b);
    // Lets the destruction finish. b was returned last, so Get has to pass over it to reach a.
    engine::Engine::Step();
    EXPECT_EQ(PrefabPool::Get("MusicNote"), a);
}

TEST_F(PoolTest, OnlyTheRecordedOwnerGivesAnObjectBack) {
    Make({Pool("MusicNote", "Note", 0), Pool("Burst", "Burst", 0)});
    // Owners are told apart by address, so plain integers serve and their values do not matter.
    int platform = 0, other = 0;
    engine::GameObject* owned = PrefabPool::Get("MusicNote", &platform);
    engine::GameObject* free = PrefabPool::Get("MusicNote", nullptr);

    PrefabPool::Return(owned, &other);
    // Null is no pass for an owned object: a return without the right owner leaves it active and
    // recorded.
    PrefabPool::Return(owned, nullptr);
    EXPECT_TRUE(owned->activeSelf());
    EXPECT_EQ(PrefabPool::Api()->handedOutCount(), 2u);

    PrefabPool::Return(free, &other); // taken without an owner: anyone may return it
    PrefabPool::Return(owned, &platform);
    EXPECT_FALSE(owned->activeSelf());
    EXPECT_FALSE(free->activeSelf());
    EXPECT_EQ(PrefabPool::Api()->handedOutCount(), 0u);
}

TEST_F(PoolTest, ReturnAllByOwnerTakesBackWhatTheOwnerHoldsInThePoolsAsked) {
    PrefabPool* manager = Make({Pool("MusicNote", "Note", 0), Pool("Burst", "Burst", 0)});
    int platform = 0, other = 0;
    std::vector<engine::GameObject*> notes{PrefabPool::Get("MusicNote", &platform),
                                           PrefabPool::Get("MusicNote", &platform)};
    engine::GameObject* burst = PrefabPool::Get("Burst", &platform);
    engine::GameObject* foreign = PrefabPool::Get("MusicNote", &other);

    // The list names the pools to take from; the notes of the same owner stay out until the call
    // without a list, which covers both pools.
    PrefabPool::ReturnAllByOwner(&platform, {"Burst"});
    EXPECT_FALSE(burst->activeSelf());
    EXPECT_TRUE(notes[0]->activeSelf());

    PrefabPool::ReturnAllByOwner(&platform);
    EXPECT_FALSE(notes[0]->activeSelf());
    EXPECT_FALSE(notes[1]->activeSelf());
    EXPECT_TRUE(foreign->activeSelf());
    EXPECT_EQ(manager->handedOutCount(), 1u);
    // Returned in hand-out order: the last one taken out is the next one handed out.
    EXPECT_EQ(manager->FindPool("MusicNote")->pool.back().get(), notes[1]);
}

TEST_F(PoolTest, ManyObjectsOutAtOnceAreEachFoundAgain) {
    PrefabPool* manager = Make({Pool("MusicNote", "Note", 0)});
    int owner = 0;
    std::vector<engine::GameObject*> out;
    for (int i = 0; i < 300; ++i)
        out.push_back(PrefabPool::Get("MusicNote", &owner));
    // Out of order, so records leave from the middle of their runs.
    for (size_t step : {7u, 3u, 1u})
        for (size_t i = 0; i < out.size(); i += step)
            if (out[i]->activeSelf()) PrefabPool::Return(out[i], &owner);
    // The pass with step 1 visits every object, so all are back; the activeSelf test skips those
    // returned by an earlier pass, as a second return would destroy them.
    EXPECT_EQ(manager->handedOutCount(), 0u);
    // A Return that could not find its record would have destroyed the object, so this also shows
    // that each record was found.
    for (engine::GameObject* go : out)
        EXPECT_FALSE(go->activeSelf() || go->isDestroying());
    EXPECT_EQ(manager->FindPool("MusicNote")->pool.size(), 300u);
}

// Return hides the object, and OnDisable then calls the pools again before Return is over. The
// records must hold up to being removed or added in that moment.
TEST_F(PoolTest, AnObjectHiddenOnReturnMayTakeOrReturnOthers) {
    PrefabPool* manager = Make({Pool("Linked", "Linked", 0), Pool("Burst", "Burst", 0)});
    std::vector<engine::GameObject*> out;
    for (int i = 0; i < 24; ++i)
        out.push_back(PrefabPool::Get("Linked"));
    // Pairs 0 with 1, 2 with 3 and so on; returning the even one brings its partner back too, so
    // the count falls by two each time, from 24 to 22 at first.
    for (size_t i = 0; i + 1 < out.size(); i += 2)
        out[i]->GetComponent<Linked>()->partner = out[i + 1];
    for (size_t i = 0; i < out.size(); i += 2) {
        PrefabPool::Return(out[i]);
        EXPECT_EQ(manager->handedOutCount(), out.size() - i - 2);
    }
    for (engine::GameObject* go : out)
        EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(manager->FindPool("Linked")->pool.size(), 24u);

    // Enough bursts taken while hiding to make the records grow.
    engine::GameObject* note = PrefabPool::Get("Linked");
    note->GetComponent<Linked>()->burstsOnHide = 100;
    PrefabPool::Return(note);
    EXPECT_FALSE(note->activeSelf());
    // The note itself is off the record and the 100 bursts are on it.
    EXPECT_EQ(manager->handedOutCount(), 100u);
    PrefabPool::Return(note); // no longer recorded: destroyed, never double-pooled
    EXPECT_TRUE(note->isDestroying());
}

TEST_F(PoolTest, AnObjectThePoolsNeverHandedOutIsDestroyed) {
    Make({Pool("MusicNote", "Note", 0)});
    engine::GameObject* stranger = engine::GameObject::Create("Stranger");
    PrefabPool::Return(stranger);
    EXPECT_TRUE(stranger->isDestroying());
    // The contrast: an object that was handed out goes back idle and is not destroyed.
    engine::GameObject* twice = PrefabPool::Get("MusicNote");
    PrefabPool::Return(twice);
    EXPECT_FALSE(twice->isDestroying());
}

// Resize works on the list in place and returns its address, or null when it cannot run.
TEST_F(PoolTest, ResizeFillsAndTrimsAListOfComponents) {
    PrefabPool* manager = Make({Pool("MusicNote", "Note", 0), Pool("Burst", "Burst", 0)});
    std::vector<Marker*> list;
    ASSERT_EQ(PrefabPool::Resize(list, 3, "MusicNote"), &list);
    ASSERT_EQ(list.size(), 3u);
    for (Marker* m : list)
        ASSERT_NE(m, nullptr);
    EXPECT_EQ(manager->handedOutCount(), 0u); // not recorded as taken

    list[1] = nullptr; // an emptied entry is filled again
    // The object that entry 1 pointed to is now in neither the list nor the pool, so the refill
    // creates a fourth one.
    PrefabPool::Resize(list, 3, "MusicNote");
    EXPECT_NE(list[1], nullptr);

    engine::GameObject* last = &list[2]->gameObject();
    PrefabPool::Resize(list, 1, "MusicNote");
    EXPECT_EQ(list.size(), 1u);
    EXPECT_FALSE(last->activeSelf());
    // These are the trimmed entries 1 and 2; the object dropped from the list above is not among
    // the idle ones.
    EXPECT_EQ(manager->FindPool("MusicNote")->pool.size(), 2u);

    // A template without the component leaves the entry empty and the object idle.
    std::vector<Marker*> none;
    PrefabPool::Resize(none, 2, "Burst");
    EXPECT_EQ(none, (std::vector<Marker*>{nullptr, nullptr}));
}

// Each misuse logs exactly one warning and gives null where a result is expected. The whole list
// of warnings is compared, so an extra message fails too.
TEST_F(PoolTest, MisuseIsLoggedAndChangesNothing) {
    engine::LogCapture capture;
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* warning;
    };
    std::vector<Marker*> list;
    // No manager exists yet, so these reach the static calls with nothing behind them.
    const std::vector<Case> beforeInit = {
        {"get", [] { EXPECT_EQ(PrefabPool::Get("MusicNote"), nullptr); }, "PrefabPool not yet init!"},
        {"return", [] { PrefabPool::Return(engine::GameObject::Create("x")); }, "PrefabPool not yet init!"},
        {"resize", [&] { EXPECT_EQ(PrefabPool::Resize(list, 2, "MusicNote"), nullptr); }, "Pool not ready!"},
    };
    for (const Case& c : beforeInit) {
        // The capture outlives the loop; without this the warnings of earlier cases would be
        // counted.
        capture.Clear();
        c.act();
        EXPECT_EQ(capture.Warnings(), std::vector<std::string>{c.warning}) << c.what;
    }

    PrefabPool* manager = Make({Pool("MusicNote", "Note", 0)});
    const std::vector<Case> afterInit = {
        {"unknown id", [] { EXPECT_EQ(PrefabPool::Get("Nope", nullptr), nullptr); },
         "Pool Id not found <Nope>"},
        {"resize unknown", [&] { EXPECT_EQ(PrefabPool::Resize(list, 2, "Nope"), nullptr); },
         "Pool Id not found <Nope>"},
        {"null return", [] { PrefabPool::Return(nullptr); }, "Returned GO should not be null"},
        {"null to a pool", [&] { manager->FindPool("MusicNote")->Return(nullptr); },
         "GO should not be null!"},
    };
    for (const Case& c : afterInit) {
        capture.Clear();
        c.act();
        EXPECT_EQ(capture.Warnings(), std::vector<std::string>{c.warning}) << c.what;
    }
    // The failed resizes left the list at size 0, and the refused calls did not touch the
    // counters.
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(manager->FindPool("MusicNote")->totalGet, 0);
    EXPECT_EQ(manager->FindPool("MusicNote")->totalReturned, 0);

    // Authoring tools (not playing) get nothing.
    engine::Application::SetPlaying(false);
    capture.Clear();
    EXPECT_EQ(PrefabPool::Get("MusicNote"), nullptr);
    EXPECT_EQ(PrefabPool::Resize(list, 1, "MusicNote"), nullptr);
    EXPECT_EQ(capture.Warnings(), std::vector<std::string>(2, "Does not support Editor"));
    // Set back because the playing flag belongs to the whole engine and not to this test.
    engine::Application::SetPlaying(true);
}

// Ids of equal length that differ in their last character would be mixed up by a lookup that
// compares only the length or a prefix; xMusicNote differs from MusicNote at the front.
TEST_F(PoolTest, IdsThatDifferInOneCharacterFindTheirOwnPools) {
    const std::vector<std::string> ids = {"Note",
                                          "Notf",
                                          "MusicNote",
                                          "MusicNota",
                                          "xMusicNote",
                                          "EffectOfTheNote1",
                                          "EffectOfTheNote2",
                                          "TheLongestPoolIdOfAll1",
                                          "TheLongestPoolIdOfAll2"};
    std::vector<APool> pools;
    for (const std::string& id : ids)
        pools.push_back(Pool(id, "Burst", 0));
    PrefabPool* manager = Make(pools);
    // Each lookup right after its neighbour of the same length, forward and back, as the last
    // pool asked for is kept.
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < ids.size(); ++i) {
            // Forward in the first round and backward in the second, so an inner id is asked for
            // once after each of its neighbours.
            const std::string asked = ids[round == 0 ? i : ids.size() - 1 - i];
            ASSERT_NE(manager->FindPool(asked), nullptr) << asked;
            // A wrong pool would also be non-null, so the id itself is compared.
            EXPECT_EQ(manager->FindPool(asked)->id, asked);
        }
    // The last pool found is Note, of the same length as Notg; it must not answer for an id that
    // no pool has.
    EXPECT_EQ(manager->FindPool("Notg"), nullptr);
    EXPECT_EQ(manager->FindPool("MusicNotb"), nullptr);
}

TEST_F(PoolTest, OneManagerForTheWholeGameAndRepeatedIdsAreReported) {
    // The error comes while the manager wakes, so the capture has to exist before Make.
    engine::LogCapture capture;
    PrefabPool* first = Make({Pool("MusicNote", "Note", 0), Pool("MusicNote", "Burst", 3)});
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Pool Id repeated <MusicNote>"));
    engine::Engine::RunFrames(2);
    // The first pool with an id wins; the second would otherwise have its three objects by now.
    EXPECT_EQ(first->pools[1].totalCreated, 0); // the repeated pool is left out
    EXPECT_EQ(first->FindPool("MusicNote"), &first->pools[0]);

    engine::GameObject* second = engine::GameObject::Create("Second");
    // The object is active, so the second manager wakes without further help and gives way to the
    // first: only the component is removed, the object stays.
    second->AddComponent<PrefabPool>(std::vector<APool>{Pool("Burst", "Burst", 0)});
    engine::Engine::Step();
    EXPECT_EQ(PrefabPool::Api(), first);
    EXPECT_EQ(second->GetComponent<PrefabPool>(), nullptr);
    EXPECT_TRUE(PrefabPool::isReady());
}

} // namespace
