/*
 * Switches a set of objects between stored looks. SetState shows and hides objects, captures their
 * present values as the start of one channel per pose, and applies the first step. Update then
 * moves the channels along by elapsed time until CompleteBlend writes the exact targets and hides
 * what was waiting. An instant change applies the targets within SetState and leaves the blend
 * inactive.
 */
#include "engine/VisualState.h"

#include <algorithm>
#include <glm/common.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

// The object's present values of the parts `wanted` sets.
VisualState::Pose Capture(const VisualState::Pose& wanted) {
    VisualState::Pose now{wanted.object, {}, {}, {}, {}};
    GameObject* o = wanted.object.get();
    // An object that is gone yields an empty pose; Put skips it as well.
    if (!o) return now;
    const Graphic* graphic = o->GetComponent<Graphic>();
    const CanvasGroup* group = o->GetComponent<CanvasGroup>();
    if (wanted.position) now.position = o->transform().localPosition();
    if (wanted.scale) now.scale = o->transform().localScale();
    if (wanted.color && graphic) now.color = graphic->color;
    if (wanted.alpha) {
        if (group)
            now.alpha = group->alpha;
        else if (graphic)
            now.alpha = graphic->color.w;
    }
    return now;
}

// An unset target stays unset, so Put leaves that part alone. From t = 1 the target itself is
// returned, free of rounding. Example: 0.2 to 1.0 at t = 0.25 gives 0.4.
template <class T> std::optional<T> Mix(const std::optional<T>& from, const std::optional<T>& to, float t) {
    if (!to) return std::nullopt;
    if (!from || t >= 1.0f) return to;
    return glm::mix(*from, *to, t);
}

void Put(const VisualState::Pose& pose) {
    GameObject* o = pose.object.get();
    if (!o) return;
    Graphic* graphic = o->GetComponent<Graphic>();
    CanvasGroup* group = o->GetComponent<CanvasGroup>();
    if (pose.position) o->transform().localPosition(*pose.position);
    if (pose.scale) o->transform().localScale(*pose.scale);
    if (pose.color && graphic) graphic->color = *pose.color;
    // Written after the colour, so without a canvas group a pose that sets both ends with this
    // alpha in the graphic's w.
    if (pose.alpha) {
        if (group)
            group->alpha = *pose.alpha;
        else if (graphic)
            graphic->color.w = *pose.alpha;
    }
}

} // namespace

int VisualState::AddState(std::string name, std::vector<GameObject*> show, std::vector<GameObject*> hide) {
    looks.push_back(Look{std::move(name), {show.begin(), show.end()}, {hide.begin(), hide.end()}, {}});
    return stateCount() - 1;
}

void VisualState::AddPose(int state, Pose pose) {
    if (state < 0 || state >= stateCount()) {
        Log::Warning("Visual state " + std::to_string(state) + " does not exist on " + gameObject().name());
        return;
    }
    auto& poses = looks[static_cast<std::size_t>(state)].poses;
    // Keeps one pose per object in a look; two would become two channels writing to the same
    // object.
    std::erase_if(poses, [&](const Pose& p) { return p.object == pose.object; });
    poses.push_back(std::move(pose));
}

const std::string& VisualState::currentStateName() const {
    // A static string, so that the returned reference stays valid when no state is set.
    static const std::string none;
    return current >= 0 ? looks[static_cast<std::size_t>(current)].name : none;
}

// With duplicate names the first look added wins.
int VisualState::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < looks.size(); ++i)
        if (looks[i].name == name) return static_cast<int>(i);
    return -1;
}

void VisualState::SetState(int index, float seconds) {
    if (index < 0 || index >= stateCount()) {
        Log::Warning("Visual state " + std::to_string(index) + " does not exist on " + gameObject().name());
        return;
    }
    // A blend still running ends where it was heading, then the new one starts from there.
    for (const auto& o : blend.hideAtEnd)
        if (o) o->SetActive(false);
    blend = Blend{};

    const Look& look = looks[static_cast<std::size_t>(index)];
    bool instant = seconds <= 0.0f;
    // Hide first, so that an object both lists name ends up shown.
    for (const auto& o : look.hide) {
        if (!o) continue;
        // An object in both lists is switched off now and on again below. Put on hideAtEnd, it
        // would vanish when the blend finishes.
        bool alsoShown = std::find(look.show.begin(), look.show.end(), o) != look.show.end();
        if (instant || alsoShown)
            o->SetActive(false);
        else
            blend.hideAtEnd.push_back(o);
    }
    for (const auto& o : look.show)
        if (o) o->SetActive(true);
    // Runs after the objects are shown and before Apply writes anything, so each channel starts
    // from the values in place at that moment.
    for (const Pose& pose : look.poses)
        blend.channels.push_back(Channel{Capture(pose), pose});
    blend.duration = seconds;
    // Active implies a duration above 0, which Update relies on when it divides by it.
    blend.active = !instant;
    Apply(instant ? 1.0f : 0.0f);

    bool changed = index != current;
    current = index;
    // Comes last, with current already updated: a listener reads the new state and may call
    // SetState itself without this call overwriting the result.
    if (changed) onStateChanged.Invoke(index);
}

void VisualState::SetState(std::string_view name, float seconds) {
    int index = IndexOf(name);
    if (index < 0) {
        Log::Warning("Visual state '" + std::string(name) + "' does not exist on " + gameObject().name());
        return;
    }
    SetState(index, seconds);
}

void VisualState::Apply(float t) {
    for (const Channel& c : blend.channels)
        Put(Pose{c.to.object, Mix(c.from.position, c.to.position, t), Mix(c.from.scale, c.to.scale, t),
                 Mix(c.from.color, c.to.color, t), Mix(c.from.alpha, c.to.alpha, t)});
}

void VisualState::CompleteBlend() {
    if (!blend.active) return;
    Apply(1.0f);
    for (const auto& o : blend.hideAtEnd)
        if (o) o->SetActive(false);
    blend = Blend{};
}

// Advances by scaled or unscaled frame time. With a duration of 0.25 s, 0.1 s elapsed applies t =
// 0.4; reaching the duration completes the blend instead of overshooting.
void VisualState::Update() {
    if (!blend.active) return;
    blend.elapsed += blendInRealTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (blend.elapsed >= blend.duration) {
        CompleteBlend();
        return;
    }
    Apply(blend.elapsed / blend.duration);
}

} // namespace engine
