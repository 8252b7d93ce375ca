#pragma once
// Numbered, named looks of the objects beneath a component: each look lists the children it
// shows and the ones it hides. Setting a state (by index or by name) applies its look and,
// when the state changed, tells the listeners afterwards.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"

namespace engine {

class VisualState : public Component {
public:
    struct Look {
        std::string name;
        std::vector<Ref<GameObject>> show;
        std::vector<Ref<GameObject>> hide;
    };

    // Adds a look and returns its index.
    int AddState(std::string name, std::vector<GameObject*> show, std::vector<GameObject*> hide = {});

    // An index out of range or an unknown name logs a warning and changes nothing. Setting the
    // current state again re-applies its look without telling the listeners.
    void SetState(int index);
    void SetState(std::string_view name);
    // -1 until a state is set.
    int currentState() const { return current; }
    const std::string& currentStateName() const;
    int stateCount() const { return static_cast<int>(looks.size()); }
    const std::vector<Look>& states() const { return looks; }
    int IndexOf(std::string_view name) const;

    // Told after each change, with the new state's index.
    Event<int> onStateChanged;

private:
    std::vector<Look> looks;
    int current = -1;
};

} // namespace engine
