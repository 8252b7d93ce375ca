/*
 * Keeps two views of placement in step: each element's occupiedTarget and the per-transform sets
 * in occupiedMap. The overloads taking a type name look up a fitting element and pass it to the
 * pointer overloads, which do the work without checking availability. State is updated before
 * OnShow, and occupiedTarget is cleared only after OnHide, so derived classes can read the place
 * concerned in both.
 */
#include "gameplay/GameElement.h"

#include <cxxabi.h>
#include <memory>

#include "engine/Log.h"
#include "engine/Runtime.h"

namespace {
GameElement::Shared sharedState;
engine::ResetHook reset([] { sharedState = {}; });
} // namespace

GameElement::Shared& GameElement::shared() {
    return sharedState;
}

std::string GameElement::TypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter. If it fails,
    // the raw type name is used.
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(type.name());
}

// Filled on first use rather than in a constructor, where typeid would not yet see the derived
// class.
const std::string& GameElement::eType() const {
    if (typeName.empty()) typeName = TypeName(typeid(*this));
    return typeName;
}

// A set stays in the map after its last element leaves, so finding the key alone does not mean
// occupied.
bool GameElement::HasOccupied(const engine::Transform* t) {
    auto it = sharedState.occupiedMap.find(t);
    return it != sharedState.occupiedMap.end() && !it->second.empty();
}

GameElement* GameElement::GetElementByType(std::string_view type, bool withAvailability) {
    for (const auto& ref : sharedState.elements) {
        // References to destroyed elements stay in the list and read as null here. Among several
        // matches the earliest registered wins.
        GameElement* e = ref.get();
        if (e != nullptr && e->available == withAvailability && e->eType() == type) return e;
    }
    return nullptr;
}

// Leaves occupiedTarget as it is; the callers overwrite it afterwards.
void GameElement::Leave(GameElement* e) {
    if (e->occupiedTarget == nullptr) return;
    if (auto it = sharedState.occupiedMap.find(e->occupiedTarget); it != sharedState.occupiedMap.end())
        it->second.erase(e);
}

bool GameElement::internal_Show(std::string_view type) {
    GameElement* e = GetElementByType(type, true);
    if (e == nullptr) {
        engine::Log::Warning("No element of type <" + std::string(type) + "> available!");
        return false;
    }
    internal_Show(e);
    return true;
}

// Shows the element at no particular transform, giving up any place it held.
void GameElement::internal_Show(GameElement* e) {
    if (e == nullptr) return;
    Leave(e);
    e->occupiedTarget = nullptr;
    e->available = false;
    e->OnShow();
}

bool GameElement::internal_Hide(std::string_view type) {
    GameElement* e = GetElementByType(type, false);
    if (e == nullptr) return false;
    internal_Hide(e);
    return true;
}

void GameElement::internal_Hide(GameElement* e) {
    if (e == nullptr) return;
    e->OnHide();
    Leave(e);
    e->occupiedTarget = nullptr;
    e->available = true;
}

bool GameElement::internal_ShowAt(std::string_view type, engine::Transform* t) {
    GameElement* e = GetElementByType(type, true);
    if (e == nullptr) {
        engine::Log::Warning("No element of type <" + std::string(type) + "> available!");
        return false;
    }
    internal_ShowAt(e, t);
    return true;
}

// Also moves an element that is already shown: one standing at A and shown at B leaves A's set
// before it joins B's.
void GameElement::internal_ShowAt(GameElement* e, engine::Transform* t) {
    if (e == nullptr) return;
    // An element stands at one place at a time.
    Leave(e);
    sharedState.occupiedMap[t].insert(e);
    e->available = false;
    e->occupiedTarget = t;
    e->OnShow();
}

bool GameElement::internal_HideAt(std::string_view type, engine::Transform* t) {
    GameElement* e = GetElementByType(type, false);
    if (e == nullptr) return false;
    return internal_HideAt(e, t);
}

bool GameElement::internal_HideAt(GameElement* e, engine::Transform* t) {
    if (e == nullptr) return false;
    auto it = sharedState.occupiedMap.find(t);
    // A transform that never held an element is refused silently; the warning is for a known
    // transform that is not this element's.
    if (it == sharedState.occupiedMap.end()) return false;
    if (e->occupiedTarget != t) {
        engine::Log::Warning("Something broken!");
        return false;
    }
    it->second.erase(e);
    e->OnHide();
    e->occupiedTarget = nullptr;
    e->available = true;
    return true;
}

void GameElement::Awake() {
    available = true;
    sharedState.elements.emplace_back(this);
}

void GameElement::OnDestroy() {
    // A destroyed element stands nowhere.
    Leave(this);
    occupiedTarget = nullptr;
}
