#pragma once
// Numbered, named looks of the objects beneath a component: each look lists the children it
// shows, the ones it hides, and poses (local position, scale, colour, alpha) it gives objects.
// Setting a state (by index or by name) moves to its look, at once or blended over a set time:
// shown objects appear at the start, poses are interpolated linearly (game time, or real time
// with blendInRealTime), hidden objects go at the end, so a panel can fade out before it
// disappears. The state changes at the call and, when it is a different one, the listeners
// are told right after the look has started (for an instant change: is in place).
//
//   int menu = vs->AddState("Menu", {menuPanel}, {playHud});
//   vs->AddPose(menu, {menuPanel, {}, glm::vec3(1.0f), {}, 1.0f});   // scale 1, alpha 1
//   vs->blendDuration = 0.25f;
//   vs->SetState("Menu");                                             // blends over 0.25 s
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"

namespace engine {

class VisualState : public Component {
public:
    // What a look makes of one object; unset parts are left as they are.
    struct Pose {
        Ref<GameObject> object;
        std::optional<glm::vec3> position; // local position
        std::optional<glm::vec3> scale;    // local scale
        std::optional<glm::vec4> color;    // colour of the object's UI graphic
        std::optional<float> alpha;        // its canvas group's alpha, else its graphic's alpha
    };
    struct Look {
        std::string name;
        std::vector<Ref<GameObject>> show;
        std::vector<Ref<GameObject>> hide;
        std::vector<Pose> poses;
    };

    // Adds a look and returns its index.
    int AddState(std::string name, std::vector<GameObject*> show, std::vector<GameObject*> hide = {});
    // Adds a pose to a look (replacing the object's earlier one there). A bad index logs a
    // warning and changes nothing.
    void AddPose(int state, Pose pose);

    // Seconds a change of state takes by default; 0 switches at once.
    float blendDuration = 0.0f;
    bool blendInRealTime = false;

    // An index out of range or an unknown name logs a warning and changes nothing. Setting the
    // current state again re-applies its look without telling the listeners.
    void SetState(int index) { SetState(index, blendDuration); }
    void SetState(std::string_view name) { SetState(name, blendDuration); }
    void SetState(int index, float seconds);
    void SetState(std::string_view name, float seconds);
    // -1 until a state is set.
    int currentState() const { return current; }
    const std::string& currentStateName() const;
    int stateCount() const { return static_cast<int>(looks.size()); }
    const std::vector<Look>& states() const { return looks; }
    int IndexOf(std::string_view name) const;
    // True while a blend runs.
    bool blending() const { return blend.active; }
    // Ends a running blend at its target look at once.
    void CompleteBlend();

    // Told after each change, with the new state's index.
    Event<int> onStateChanged;

    void Update() override;

private:
    struct Channel {
        Pose from, to;
    };
    struct Blend {
        bool active = false;
        float elapsed = 0.0f;
        float duration = 0.0f;
        std::vector<Channel> channels;
        std::vector<Ref<GameObject>> hideAtEnd;
    };
    void Apply(float t);

    std::vector<Look> looks;
    int current = -1;
    Blend blend;
};

} // namespace engine
