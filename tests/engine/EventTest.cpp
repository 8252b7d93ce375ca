// Callback lists: members by identity, and invoking over a snapshot.
#include <gtest/gtest.h>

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
    Listener late{"late", &journal}, second{"second", &journal};
    Event<int> scored;
    scored.Add(&journal, [&](int s) {
        journal.push_back("first " + std::to_string(s));
        scored.Remove(&second, &Listener::OnScore); // still called this time
        scored.Add(&late, &Listener::OnScore);      // called from the next time
        scored.Remove(&journal);                    // removes this very member
    });
    scored.Add(&second, &Listener::OnScore);
    scored.Invoke(1);
    EXPECT_EQ(journal, (Lines{"first 1", "second 1"}));
    journal.clear();
    scored.Invoke(2);
    EXPECT_EQ(journal, (Lines{"late 2"}));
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
