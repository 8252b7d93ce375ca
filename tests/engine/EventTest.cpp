// Callback lists: members by identity, invoking over a snapshot, removal seen at once, and
// scoped connections.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"

using engine::Event;
using engine::EventKey;

namespace {

using Lines = std::vector<std::string>;

struct Listener {
    std::string name;
    Lines* journal;
    void OnScore(int score) { journal->push_back(name + " " + std::to_string(score)); }
    void OnScoreToo(int score) { journal->push_back(name + " too " + std::to_string(score)); }
    void Peek(int score) const { journal->push_back(name + " peeks " + std::to_string(score)); }
};

Lines* freeJournal = nullptr;
void FreeHandler(int score) {
    freeJournal->push_back("free " + std::to_string(score));
}

TEST(EventTest, MembersCompareByObjectAndMethod) {
    Lines journal;
    Listener a{"a", &journal}, b{"b", &journal};
    Event<int> scored;

    // The usual idiom: remove, then add, keeps a member once however often it runs.
    for (int i = 0; i < 3; ++i) {
        scored.Remove(&a, &Listener::OnScore);
        scored.Add(&a, &Listener::OnScore);
    }
    scored.Add(&b, &Listener::OnScore);
    scored.Add(&a, &Listener::OnScoreToo);
    scored.Add(&b, &Listener::Peek);
    scored.Invoke(1);
    EXPECT_EQ(journal, (Lines{"a 1", "b 1", "a too 1", "b peeks 1"}));

    // Removing takes out exactly that member; unknown members are ignored.
    journal.clear();
    scored.Remove(&a, &Listener::OnScore);
    scored.Remove(&a, &Listener::OnScore);
    scored.Remove(&b, &Listener::Peek);
    scored.Invoke(2);
    EXPECT_EQ(journal, (Lines{"b 2", "a too 2"}));

    // Adding twice calls twice: the list is multicast, not a set.
    journal.clear();
    scored.Add(&b, &Listener::OnScore);
    scored.Invoke(3);
    EXPECT_EQ(journal, (Lines{"b 3", "a too 3", "b 3"}));

    // A base class's method on a derived object is the same member whichever way it is named.
    struct Special : Listener {};
    Special c{{"c", &journal}};
    journal.clear();
    scored.Clear();
    scored.Add(&c, &Special::OnScore);
    scored.Remove(&c, &Listener::OnScore);
    scored.Add(&c, &Listener::OnScore);
    scored.Invoke(4);
    EXPECT_EQ(journal, (Lines{"c 4"}));
}

TEST(EventTest, LambdasAndFunctionsHaveKeys) {
    Lines journal;
    freeJournal = &journal;
    Listener owner{"owner", &journal};
    Event<int> scored;
    scored.Add(&owner, [&](int s) { journal.push_back("lambda " + std::to_string(s)); });
    scored.Add(EventKey(&owner, 1), [&](int s) { journal.push_back("tagged " + std::to_string(s)); });
    scored.Add(&owner, &Listener::OnScore);
    scored.Add(&FreeHandler);
    scored.Remove(&FreeHandler);
    scored.Add(&FreeHandler);
    scored.Invoke(1);
    EXPECT_EQ(journal, (Lines{"lambda 1", "tagged 1", "owner 1", "free 1"}));

    journal.clear();
    scored.Remove(EventKey(&owner, 1));
    scored.Invoke(2);
    EXPECT_EQ(journal, (Lines{"lambda 2", "owner 2", "free 2"}));

    scored.RemoveAll(&owner);
    EXPECT_EQ(scored.Count(), 1);
}

TEST(EventTest, InvokingGoesOverASnapshot) {
    Lines journal;
    Listener late{"late", &journal}, second{"second", &journal}, third{"third", &journal};
    Event<int> scored;
    scored.Add(&journal, [&](int s) {
        journal.push_back("first " + std::to_string(s));
        scored.Remove(&second, &Listener::OnScore); // not reached later in this call
        scored.Add(&late, &Listener::OnScore);      // called from the next call
        scored.Remove(&journal);                    // removes this very member
    });
    scored.Add(&second, &Listener::OnScore);
    scored.Add(&third, &Listener::OnScore);
    scored.Invoke(1);
    EXPECT_EQ(journal, (Lines{"first 1", "third 1"}));
    journal.clear();
    scored.Invoke(2);
    EXPECT_EQ(journal, (Lines{"third 2", "late 2"}));
}

TEST(EventTest, AnObjectDestroyedByOneListenerIsNeverReachedByTheNext) {
    Lines journal;
    Event<int> hit;
    auto victim = std::make_unique<Listener>(Listener{"victim", &journal});
    hit.Add(&journal, [&](int s) {
        journal.push_back("killer " + std::to_string(s));
        hit.RemoveAll(victim.get());
        victim.reset();
    });
    hit.Add(victim.get(), &Listener::OnScore);
    hit.Add(victim.get(), &Listener::OnScoreToo);
    hit.Add(FreeHandler);
    freeJournal = &journal;
    hit.Invoke(3);
    EXPECT_EQ(journal, (Lines{"killer 3", "free 3"}));

    // Clearing or destroying the list during a call stops the rest of that call too.
    journal.clear();
    auto list = std::make_unique<Event<int>>();
    list->Add(&journal, [&](int) {
        journal.push_back("closer");
        list.reset();
    });
    list->Add(FreeHandler);
    list->Invoke(4);
    EXPECT_EQ(journal, (Lines{"closer"}));
}

TEST(EventTest, ScopedConnectionsLeaveWhenTheyGoOutOfScope) {
    Lines journal;
    Event<int> scored;
    engine::ScopedConnection kept;
    {
        engine::ScopedConnection inner =
            scored.Connect([&](int s) { journal.push_back("inner " + std::to_string(s)); });
        kept = scored.Connect([&](int s) { journal.push_back("kept " + std::to_string(s)); });
        scored.Invoke(1);
    }
    scored.Invoke(2);
    engine::ScopedConnection moved = std::move(kept);
    EXPECT_FALSE(kept.Connected());
    scored.Invoke(3);
    moved.Disconnect();
    scored.Invoke(4);
    EXPECT_EQ(journal, (Lines{"inner 1", "kept 1", "kept 2", "kept 3"}));
    EXPECT_EQ(scored.Count(), 0);

    // A connection that outlives its list does nothing when it goes.
    auto shortLived = std::make_unique<Event<>>();
    engine::ScopedConnection orphan = shortLived->Connect([] {});
    shortLived.reset();
    orphan.Disconnect();
}

TEST(EventTest, CopyingAnOwnerDoesNotCopyItsListeners) {
    int calls = 0;
    Event<> original;
    original.Add(&calls, [&] { ++calls; });
    Event<> copy = original;
    copy.Invoke();
    EXPECT_EQ(calls, 0);
    original.Invoke();
    EXPECT_EQ(calls, 1);
}

} // namespace
