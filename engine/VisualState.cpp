#include "engine/VisualState.h"

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

int VisualState::AddState(std::string name, std::vector<GameObject*> show, std::vector<GameObject*> hide) {
    looks.push_back(Look{std::move(name), {show.begin(), show.end()}, {hide.begin(), hide.end()}});
    return stateCount() - 1;
}

const std::string& VisualState::currentStateName() const {
    static const std::string none;
    return current >= 0 ? looks[static_cast<std::size_t>(current)].name : none;
}

int VisualState::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < looks.size(); ++i)
        if (looks[i].name == name) return static_cast<int>(i);
    return -1;
}

void VisualState::SetState(int index) {
    if (index < 0 || index >= stateCount()) {
        Log::Warning("Visual state " + std::to_string(index) + " does not exist on " + gameObject().name());
        return;
    }
    const Look& look = looks[static_cast<std::size_t>(index)];
    // Hide first, so that an object both looks share ends up shown.
    for (const auto& o : look.hide)
        if (o) o->SetActive(false);
    for (const auto& o : look.show)
        if (o) o->SetActive(true);
    bool changed = index != current;
    current = index;
    if (changed) onStateChanged.Invoke(index);
}

void VisualState::SetState(std::string_view name) {
    int index = IndexOf(name);
    if (index < 0) {
        Log::Warning("Visual state '" + std::string(name) + "' does not exist on " + gameObject().name());
        return;
    }
    SetState(index);
}

} // namespace engine
