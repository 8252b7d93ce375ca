/*
 * Keeps scene builders by name and a queue of loads, handled first in, first out. LoadSceneAsync
 * only queues a load; AdvanceLoads builds the front one under a new scene id and, once activation
 * is allowed, makes it active, clears out the scenes not kept and wakes it. Builders live apart
 * from State, so a reset drops the queue and the active scene but no registration.
 */
#include "engine/SceneManager.h"

#include <deque>
#include <map>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/World.h"

namespace engine {
namespace {

std::map<std::string, SceneBuilder>& Builders() {
    static std::map<std::string, SceneBuilder> builders;
    return builders;
}

struct State {
    std::deque<std::shared_ptr<SceneLoad>> loads;
    std::string activeName;
    int activeScene = 1;
};

State& S() {
    static State state;
    return state;
}

static ResetHook reset([] { S() = State{}; }, -100);

} // namespace

void SceneManager::Register(const std::string& name, SceneBuilder build) {
    Builders()[name] = std::move(build);
}
bool SceneManager::Has(const std::string& name) {
    return Builders().contains(name);
}
const std::string& SceneManager::activeSceneName() {
    return S().activeName;
}

std::shared_ptr<SceneLoad> SceneManager::LoadSceneAsync(const std::string& name, bool allowSceneActivation) {
    if (!Has(name)) {
        Log::Warning("Scene '" + name + "' is not registered");
        return nullptr;
    }
    auto load = std::make_shared<SceneLoad>();
    load->name = name;
    load->allowActivation = allowSceneActivation;
    S().loads.push_back(load);
    return load;
}

void SceneManager::AdvanceLoads() {
    State& s = S();
    // Loads proceed one after another, in the order they were asked for.
    while (!s.loads.empty()) {
        std::shared_ptr<SceneLoad> load = s.loads.front();
        if (!load->built) {
            load->scene = World::NewScene(false);
            // A copy, so a builder that registers its own name again does not replace the function
            // being run.
            SceneBuilder build = Builders()[load->name];
            // The destructor puts the previous creation scene back even when the builder throws.
            struct Into {
                int previous = World::creationScene();
                explicit Into(int scene) { World::SetCreationScene(scene); }
                ~Into() { World::SetCreationScene(previous); }
            } into(load->scene);
            build();
            load->built = true;
            load->progressValue = 0.9f;
        }
        // A held load blocks those behind it: with A held and B allowed, B is not even built until
        // A activates.
        if (!load->allowActivation) return;
        s.loads.pop_front();
        int old = s.activeScene;
        s.activeScene = load->scene;
        s.activeName = load->name;
        // Objects made from here on (by OnDestroy of the old scene, by Awake of the new one)
        // belong to the new scene.
        World::SetCreationScene(load->scene);
        std::vector<int> kept{load->scene};
        for (const auto& waiting : s.loads)
            if (waiting->built) kept.push_back(waiting->scene);
        World::DestroyScenesExcept(kept);
        World::ForgetScene(old);
        World::SetSceneLive(load->scene);
        load->progressValue = 1;
        load->done = true;
        // Runs last, so handlers see the load done and its scene active. A load requested by a
        // handler joins the queue and is taken up by this same loop.
        load->completed.Invoke();
    }
}

} // namespace engine
