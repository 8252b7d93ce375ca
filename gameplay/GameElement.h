#pragma once
// The registry of placeable scene elements: every element ever created, by type, and which
// elements stand at which transform. An element is shown "at" a platform (ShowAt) and hidden from
// it (HideAt); derived elements react in OnShow and OnHide. The single-instance form is
// GameElementSingleton<T>.
//
//   GameElement::internal_ShowAt("DiamondControl2", &platform->transform());
//   if (GameElement::HasOccupied(&platform->transform())) ...
//
// Misuse is logged and changes nothing: "No element of type <type> available!" when none is free,
// "Something broken!" when an element is hidden from a transform it does not stand at.
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Transform;
}

class GameElement : public engine::Component {
public:
    // Class-wide; a runtime reset starts it afresh.
    struct Shared {
        // Every element created; destroyed ones count as absent.
        std::vector<engine::Ref<GameElement>> elements;
        // Transform -> the elements standing there.
        std::unordered_map<const engine::Transform*, std::unordered_set<GameElement*>> occupiedMap;
    };
    static Shared& shared();

    // True when the element is free to be shown.
    bool available = true;
    engine::Transform* occupiedTarget = nullptr;
    // The element's type name (its class name, without namespaces' decoration).
    virtual const std::string& eType() const;

    static bool HasOccupied(const engine::Transform* t);
    // The first present element of that type whose availability is withAvailability, or null.
    static GameElement* GetElementByType(std::string_view type, bool withAvailability);

    static bool internal_Show(std::string_view type);
    static void internal_Show(GameElement* e);
    static bool internal_Hide(std::string_view type);
    static void internal_Hide(GameElement* e);
    static bool internal_ShowAt(std::string_view type, engine::Transform* t);
    static void internal_ShowAt(GameElement* e, engine::Transform* t);
    static bool internal_HideAt(std::string_view type, engine::Transform* t);
    static bool internal_HideAt(GameElement* e, engine::Transform* t);

    void Awake() override;
    void OnDestroy() override;

    // The readable name of a C++ type.
    static std::string TypeName(const std::type_info& type);

protected:
    virtual void OnShow() {}
    virtual void OnHide() {}

private:
    // Takes the element out of the set of the transform it stands at.
    static void Leave(GameElement* e);
    mutable std::string typeName;
};
