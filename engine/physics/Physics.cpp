/*
 * Keeps the enabled colliders in numbered slots, filed in a hash grid, and uses it to find trigger
 * contacts and ray hits. Collider calls Add, Remove and Refresh, which keep a body's shape, cells
 * and dirty mark up to date. Step then reads moved transforms, examines dirty bodies against their
 * neighbours, turns current shapes into previous ones, and tells the listeners last. Raycast reads
 * the moved transforms too, but leaves contacts to the next Step. They share the one State behind
 * S() without locking, so calls must not run at the same time.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/Engine.h"
#include "engine/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsShapes.h"

namespace engine {
namespace {

using physics::WorldShape;

// A collider too large for this many cells goes to a list that every query looks at.
constexpr long maxCellsPerBody = 64;
// Cell indices stay within plus or minus 1048575, so that index + gridLimit fits the 21 bits
// CellKey gives each axis.
constexpr int gridLimit = 1 << 20;

struct CellRange {
    glm::ivec3 min{0};
    glm::ivec3 max{-1};
    bool operator==(const CellRange&) const = default;
    bool empty() const { return max.x < min.x; }
    long count() const {
        return empty() ? 0 : long(max.x - min.x + 1) * long(max.y - min.y + 1) * long(max.z - min.z + 1);
    }
};

struct Body {
    Collider* collider = nullptr; // null: a free slot
    WorldShape previous;          // at the last trigger pass
    WorldShape current;
    bool placed = false; // has been through a trigger pass at least once
    bool dirty = false;  // in the list of bodies to look at in the next pass
    bool oversized = false;
    CellRange cells;
    int polledIndex = -1;
    std::uint32_t stamp = 0;
    std::uint32_t examined = 0; // the pass that last examined its pairs
    std::vector<int> touching;  // slots of the colliders it is in contact with
};

// Refers to colliders by Ref and not by slot, because a listener may remove a collider and its
// slot may then go to another.
struct Notice {
    bool enter;
    // Share of the move since the last pass, 0 at its start and 1 at its end; notices are sorted
    // by it.
    float time;
    Ref<Collider> trigger; // told first
    Ref<Collider> other;
};

struct State {
    std::vector<Body> bodies;
    std::vector<int> freeSlots;
    std::vector<int> polled; // slots of moving colliders, read every pass
    std::vector<int> dirty;
    std::vector<int> oversized;
    std::unordered_map<std::uint64_t, std::vector<int>> grid;
    float cellSize = 4;
    // Starts inside out, so the first Place sets both corners. The bounds only grow until the
    // reset, even when colliders leave; they limit how far a ray walks.
    glm::vec3 worldMin{std::numeric_limits<float>::max()};
    glm::vec3 worldMax{std::numeric_limits<float>::lowest()};
    std::uint32_t stamp = 0;
    std::uint32_t pass = 0;
    int count = 0;
    SystemHandle system;
    std::vector<Notice> notices;
    std::vector<int> candidates;
};

State& S() {
    static State state;
    return state;
}

// The trigger pass joins the frame with the first collider and leaves it at a runtime reset
// (the scene, and with it every collider, is gone by then).
static ResetHook reset([] {
    State& s = S();
    // The handle lives in the state, so the system has to go before the state is replaced. The
    // cell size falls back to its default as well.
    if (s.system) Engine::RemoveSystem(s.system);
    s = State{};
});

// ---- grid -----------------------------------------------------------------------------------

std::uint64_t CellKey(int x, int y, int z) {
    auto part = [](int v) { return static_cast<std::uint64_t>(v + gridLimit) & 0x1fffff; };
    return part(x) | part(y) << 21 | part(z) << 42;
}

int CellOf(float v, float size) {
    // Floor and not a plain cast, so that -0.5 with cells of 4 lands in cell -1 and not in 0.
    // Clamping comes before the cast, as a float outside the range of int has no defined result.
    float c = std::floor(v / size);
    return static_cast<int>(std::clamp(c, float(-gridLimit + 1), float(gridLimit - 1)));
}

CellRange RangeOf(const glm::vec3& min, const glm::vec3& max) {
    float size = S().cellSize;
    return {glm::ivec3(CellOf(min.x, size), CellOf(min.y, size), CellOf(min.z, size)),
            glm::ivec3(CellOf(max.x, size), CellOf(max.y, size), CellOf(max.z, size))};
}

template <class F> void ForCells(const CellRange& r, F&& f) {
    for (int x = r.min.x; x <= r.max.x; ++x)
        for (int y = r.min.y; y <= r.max.y; ++y)
            for (int z = r.min.z; z <= r.max.z; ++z)
                f(CellKey(x, y, z));
}

void Unplace(int slot) {
    State& s = S();
    Body& b = s.bodies[slot];
    if (b.oversized) {
        std::erase(s.oversized, slot);
        b.oversized = false;
    }
    ForCells(b.cells, [&](std::uint64_t key) {
        auto it = s.grid.find(key);
        if (it == s.grid.end()) return;
        auto& list = it->second;
        auto at = std::find(list.begin(), list.end(), slot);
        if (at != list.end()) {
            *at = list.back();
            list.pop_back();
        }
        if (list.empty()) s.grid.erase(it);
    });
    b.cells = {};
}

// Files the body under the cells of the space it covered since the last pass.
void Place(int slot) {
    State& s = S();
    Body& b = s.bodies[slot];
    glm::vec3 min = b.current.min;
    glm::vec3 max = b.current.max;
    // The last pass's bounds are joined in, so a fast collider is also found in the cells it flew
    // over between two passes.
    if (b.placed) {
        min = glm::min(min, b.previous.min);
        max = glm::max(max, b.previous.max);
    }
    s.worldMin = glm::min(s.worldMin, min);
    s.worldMax = glm::max(s.worldMax, max);
    // Bounds from 3 to 5 with cells of 4 metres give cells 0 and 1 on that axis.
    CellRange range = RangeOf(min, max);
    bool oversized = range.count() > maxCellsPerBody;
    // Nothing to refile: the body is still oversized, or still covers the same cells.
    if (oversized == b.oversized && (oversized || range == b.cells)) return;
    Unplace(slot);
    if (oversized) {
        b.oversized = true;
        s.oversized.push_back(slot);
        return;
    }
    b.cells = range;
    ForCells(range, [&](std::uint64_t key) { s.grid[key].push_back(slot); });
}

// ---- bodies ---------------------------------------------------------------------------------

WorldShape ShapeOf(const Collider& c) {
    glm::mat4 m = c.transform().localToWorldMatrix();
    if (c.shape() == Collider::Shape::Sphere)
        return physics::MakeSphere(m, c.center(), static_cast<const SphereCollider&>(c).radius());
    return physics::MakeBox(m, c.center(), static_cast<const BoxCollider&>(c).size());
}

void MarkDirty(int slot) {
    State& s = S();
    Body& b = s.bodies[slot];
    if (b.dirty) return;
    b.dirty = true;
    s.dirty.push_back(slot);
}

bool InMask(int layer, int mask) {
    if (mask == Physics::AllLayers) return true;
    // Mask 5 takes layers 0 and 2. Layers outside 0 to 31 have no bit and match only AllLayers;
    // the range check also keeps the shift defined.
    return layer >= 0 && layer < 32 && (static_cast<std::uint32_t>(mask) >> layer & 1u) != 0;
}

// Colliders whose cells meet the range (each once), into s.candidates.
void Gather(const CellRange& range) {
    State& s = S();
    s.candidates.clear();
    ++s.stamp;
    auto take = [&](int slot) {
        Body& b = s.bodies[slot];
        // A body filed under several cells is met several times; the stamp lets it through once
        // per query.
        if (b.stamp == s.stamp) return;
        b.stamp = s.stamp;
        s.candidates.push_back(slot);
    };
    ForCells(range, [&](std::uint64_t key) {
        auto it = s.grid.find(key);
        if (it != s.grid.end())
            for (int slot : it->second)
                take(slot);
    });
    for (int slot : s.oversized)
        take(slot);
}

void GatherAll() {
    State& s = S();
    s.candidates.clear();
    for (std::size_t slot = 0; slot < s.bodies.size(); ++slot)
        if (s.bodies[slot].collider) s.candidates.push_back(static_cast<int>(slot));
}

// Contacts are kept on both sides, so either body can look the other up and Remove can clear a
// slot from its partners.
void Touch(Body& a, int slotA, Body& b, int slotB, bool touching) {
    if (touching) {
        a.touching.push_back(slotB);
        b.touching.push_back(slotA);
    } else {
        std::erase(a.touching, slotB);
        std::erase(b.touching, slotA);
    }
}

// Compares how a pair stood at the last pass with how it stands now, and what lay between.
void Examine(int slotA, int slotB) {
    State& s = S();
    Body& a = s.bodies[slotA];
    Body& b = s.bodies[slotB];
    Collider* ca = a.collider;
    Collider* cb = b.collider;
    if (!ca->isTrigger() && !cb->isTrigger()) return;
    if (&ca->gameObject() == &cb->gameObject()) return;
    bool was = std::find(a.touching.begin(), a.touching.end(), slotB) != a.touching.end();
    bool now = physics::Overlap(a.current, b.current);
    // a's move seen from b: both moves, b's taken away.
    glm::vec3 moveA = a.placed ? a.current.center - a.previous.center : glm::vec3(0.0f);
    glm::vec3 moveB = b.placed ? b.current.center - b.previous.center : glm::vec3(0.0f);
    // b is held at its present place while a makes the combined move and ends at its own. Two
    // spheres of radius 0.5, one going from x = -5 to 5 past the other at 0, meet at 0.4 and part
    // at 0.6 of the move, though they overlap at neither end.
    auto swept = physics::Sweep(a.current, moveA - moveB, b.current);
    Collider* trigger = cb->isTrigger() ? cb : ca;
    Collider* other = trigger == cb ? ca : cb;
    auto notice = [&](bool enter, float time) { s.notices.push_back({enter, time, trigger, other}); };
    // A pair that met just on the way gets an enter and an exit at once and is not recorded as
    // touching. An overlap the sweep misses counts as met at the end of the move.
    if (!was && (now || swept)) {
        notice(true, swept ? swept->enter : 1.0f);
        if (now)
            Touch(a, slotA, b, slotB, true);
        else
            notice(false, swept->exit);
    } else if (was && !now) {
        notice(false, swept ? swept->exit : 0.0f);
        Touch(a, slotA, b, slotB, false);
    }
}

void Tell(Collider& whom, Collider& other, bool enter) {
    (enter ? whom.onTriggerEnter : whom.onTriggerExit).Invoke(other);
    for (TriggerListener* listener : whom.gameObject().GetComponents<TriggerListener>()) {
        // Asked before each listener, since the event or an earlier listener may have begun to
        // destroy either object.
        if (whom.gameObject().isDestroying() || other.gameObject().isDestroying()) return;
        if (enter)
            listener->OnTriggerEnter(other);
        else
            listener->OnTriggerExit(other);
    }
}

bool StillThere(const Ref<Collider>& c) {
    return c && c->isActiveAndEnabled() && !c->gameObject().isDestroying();
}

} // namespace

// Reads where the moving colliders are now.
void Physics::ReadMovingColliders() {
    State& s = S();
    // Only what sits at or below a transform that changed can have moved.
    std::vector<Transform*> moved = std::move(Transform::Moved());
    Transform::Moved().clear();
    for (Transform* t : moved) {
        t->Unlist();
        for (Collider* c : t->gameObject().GetComponentsInChildren<Collider>(true)) {
            if (c->slot < 0) continue;
            Body& b = s.bodies[c->slot];
            if (b.polledIndex < 0) continue;
            WorldShape now = ShapeOf(*c);
            if (now == b.current) continue;
            // previous stays as it was, so reads made by ray casts between two passes still leave
            // the pass the whole move to sweep.
            b.current = now;
            Place(c->slot);
            MarkDirty(c->slot);
        }
    }
}

// ---- colliders come and go ------------------------------------------------------------------

void Physics::Add(Collider& c) {
    State& s = S();
    if (c.slot >= 0) return;
    if (!s.system) s.system = Engine::AddSystem(FramePhase::Late, &Physics::Step, 100);
    int slot;
    if (!s.freeSlots.empty()) {
        slot = s.freeSlots.back();
        s.freeSlots.pop_back();
    } else {
        slot = static_cast<int>(s.bodies.size());
        s.bodies.emplace_back();
    }
    c.slot = slot;
    Body& b = s.bodies[slot];
    // A blank body is not placed yet, so its first pass tests where it stands without sweeping a
    // move.
    b = Body{};
    b.collider = &c;
    b.current = ShapeOf(c);
    if (!c.isStatic()) {
        b.polledIndex = static_cast<int>(s.polled.size());
        s.polled.push_back(slot);
        Transform::Watch(c.transform(), 1);
    }
    ++s.count;
    Place(slot);
    MarkDirty(slot);
}

void Physics::Remove(Collider& c) {
    State& s = S();
    int slot = c.slot;
    if (slot < 0) return;
    Body& b = s.bodies[slot];
    // Contacts end silently: a collider going away is not told about them.
    for (int other : b.touching)
        std::erase(s.bodies[other].touching, slot);
    Unplace(slot);
    // polledIndex tells whether the transform is being watched. isStatic() cannot, as Refresh
    // calls Remove after that flag has already changed.
    if (b.polledIndex >= 0) {
        Transform::Watch(c.transform(), -1);
        // The last entry moves into the gap: with polled {3, 7, 9}, removing slot 3 gives {9, 7},
        // and body 9 must learn its new index 0.
        int last = s.polled.back();
        s.polled[b.polledIndex] = last;
        s.bodies[last].polledIndex = b.polledIndex;
        s.polled.pop_back();
    }
    if (b.dirty) std::erase(s.dirty, slot);
    b = Body{};
    s.freeSlots.push_back(slot);
    c.slot = -1;
    --s.count;
}

void Physics::Refresh(Collider& c) {
    if (c.slot < 0) return;
    State& s = S();
    bool polled = s.bodies[c.slot].polledIndex >= 0;
    // The two are equal when a polled collider has become static, or one not polled has become
    // movable. Its contacts end silently, and what it still overlaps enters again in the next
    // pass.
    if (polled == c.isStatic()) {
        // Moving to or from the list of moving colliders: simplest as a fresh start.
        Remove(c);
        Add(c);
        return;
    }
    Body& b = s.bodies[c.slot];
    b.current = ShapeOf(c);
    Place(c.slot);
    MarkDirty(c.slot);
}

// ---- the trigger pass -----------------------------------------------------------------------

void Physics::Step() {
    State& s = S();
    ReadMovingColliders();
    s.notices.clear();
    std::vector<int> moved = std::move(s.dirty);
    s.dirty.clear();
    ++s.pass;
    for (int slot : moved) {
        Body& b = s.bodies[slot];
        if (!b.collider) continue;
        b.dirty = false;
        // Marked before its neighbours are visited, so later bodies of this pass skip the pairs
        // handled here.
        b.examined = s.pass;
        if (b.oversized)
            GatherAll();
        else
            Gather(b.cells);
        glm::vec3 min = b.placed ? glm::min(b.current.min, b.previous.min) : b.current.min;
        glm::vec3 max = b.placed ? glm::max(b.current.max, b.previous.max) : b.current.max;
        for (int other : s.candidates) {
            Body& o = s.bodies[other];
            // A pair of two moved colliders is examined once, by the first of them.
            if (other == slot || o.examined == s.pass) continue;
            glm::vec3 omin = o.placed ? glm::min(o.current.min, o.previous.min) : o.current.min;
            glm::vec3 omax = o.placed ? glm::max(o.current.max, o.previous.max) : o.current.max;
            bool near = glm::all(glm::lessThanEqual(min, omax)) && glm::all(glm::lessThanEqual(omin, max));
            bool was = std::find(b.touching.begin(), b.touching.end(), other) != b.touching.end();
            if (near || was) Examine(slot, other);
        }
    }
    // A separate loop, because Examine needs the previous shapes of both bodies until the last
    // pair is done. Place then narrows the cells to where the body stands now.
    for (int slot : moved) {
        Body& b = s.bodies[slot];
        if (!b.collider) continue;
        b.previous = b.current;
        b.placed = true;
        Place(slot);
    }
    // Along each path in the order met; a listener may disable or destroy what comes next.
    std::stable_sort(s.notices.begin(), s.notices.end(),
                     [](const Notice& x, const Notice& y) { return x.time < y.time; });
    // Equal times keep the order they were found in, so an enter stays ahead of its own exit. The
    // loop runs on a local list, which listeners cannot change through the shared state.
    std::vector<Notice> notices = std::move(s.notices);
    s.notices.clear();
    for (const Notice& n : notices) {
        if (!StillThere(n.trigger) || !StillThere(n.other)) continue;
        Tell(*n.trigger, *n.other, n.enter);
        // The first side told may have disabled or destroyed either collider; the second is then
        // not told.
        if (!StillThere(n.trigger) || !StillThere(n.other)) continue;
        Tell(*n.other, *n.trigger, n.enter);
    }
}

// ---- ray casts ------------------------------------------------------------------------------

std::optional<RaycastHit> Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                           float maxDistance, int layerMask) {
    State& s = S();
    float length = glm::length(direction);
    // Negated comparisons turn away NaN as well as a zero direction or a negative distance.
    if (s.count == 0 || !(length > 0) || !(maxDistance >= 0)) return std::nullopt;
    glm::vec3 dir = direction / length;
    ReadMovingColliders();
    // The walk ends where the colliders end (a long ray need not visit every empty cell).
    glm::vec3 far = glm::max(glm::abs(s.worldMin - origin), glm::abs(s.worldMax - origin));
    float reach = std::min(maxDistance, glm::length(far) + s.cellSize);
    std::optional<RaycastHit> best;
    ++s.stamp;
    auto test = [&](int slot) {
        Body& b = s.bodies[slot];
        if (b.stamp == s.stamp) return;
        b.stamp = s.stamp;
        if (!InMask(b.collider->layer(), layerMask)) return;
        // Each hit shortens the ray for the tests after it, so best can only be replaced by one at
        // most as far.
        float limit = best ? best->distance : maxDistance;
        if (auto hit = physics::Ray(b.current, origin, dir, limit))
            best = RaycastHit{origin + dir * hit->distance, hit->normal, hit->distance, b.collider};
    };
    for (int slot : s.oversized)
        test(slot);
    // Walk the cells along the ray in order; stop once the nearest hit lies before the next cell.
    float size = s.cellSize;
    glm::ivec3 cell(CellOf(origin.x, size), CellOf(origin.y, size), CellOf(origin.z, size));
    glm::ivec3 stepDir(0);
    // Distance along the ray to the next cell border on each axis; delta is the distance from one
    // border to the following. Both stay infinite on an axis the ray does not move along, so that
    // axis is not chosen.
    glm::vec3 next(Infinity);
    glm::vec3 delta(Infinity);
    for (int i = 0; i < 3; ++i) {
        if (dir[i] > 0) {
            stepDir[i] = 1;
            // With cells of 4, origin 1 and dir 0.5, cell 0 ends at 4, so next is 3 / 0.5 = 6 and
            // delta is 4 / 0.5 = 8.
            next[i] = ((float(cell[i]) + 1) * size - origin[i]) / dir[i];
            delta[i] = size / dir[i];
        } else if (dir[i] < 0) {
            stepDir[i] = -1;
            next[i] = (float(cell[i]) * size - origin[i]) / dir[i];
            delta[i] = -size / dir[i];
        }
    }
    float at = 0;
    while (at <= reach) {
        auto it = s.grid.find(CellKey(cell.x, cell.y, cell.z));
        if (it != s.grid.end())
            for (int slot : it->second)
                test(slot);
        int axis = next.x < next.y ? (next.x < next.z ? 0 : 2) : (next.y < next.z ? 1 : 2);
        at = next[axis];
        // A shape filed in this cell may be hit farther on, with something nearer waiting in a
        // cell between, so a hit ends the walk only once it lies no farther than the border.
        if (best && best->distance <= at) break;
        cell[axis] += stepDir[axis];
        next[axis] += delta[axis];
    }
    return best;
}

// ---- settings -------------------------------------------------------------------------------

float Physics::cellSize() {
    return S().cellSize;
}

void Physics::SetCellSize(float metres) {
    State& s = S();
    // Refuses zero, negative and NaN sizes. Bodies are taken out under the old size before any is
    // filed under the new one, so no cell mixes the two.
    if (!(metres > 0) || metres == s.cellSize) return;
    for (std::size_t slot = 0; slot < s.bodies.size(); ++slot)
        if (s.bodies[slot].collider) Unplace(static_cast<int>(slot));
    s.cellSize = metres;
    for (std::size_t slot = 0; slot < s.bodies.size(); ++slot)
        if (s.bodies[slot].collider) Place(static_cast<int>(slot));
}

int Physics::ColliderCount() {
    return S().count;
}

} // namespace engine
