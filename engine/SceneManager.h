#pragma once
// Scenes built in code: a scene is a builder function that creates its objects. Loading runs
// the builder in the background (its objects stay inactive, so nothing wakes), then holds the
// new scene until activation is allowed. Activating destroys the objects of the previous scene
// (all but those marked DontDestroyOnLoad) and wakes the new ones: Awake and OnEnable at once,
// Start in the next frame.
//
// Timing: a load is built at the first end of frame after the request, and activates at the
// end of the first frame, from then on, in which its activation is allowed.
#include <functional>
#include <memory>
#include <string>

#include "engine/Event.h"

namespace engine {

using SceneBuilder = std::function<void()>;

// One background load, shared between the scene manager and whoever waits for it.
class SceneLoad {
public:
    const std::string& sceneName() const { return name; }
    // 0 until built, 0.9 while activation is held back, 1 once active.
    float progress() const { return progressValue; }
    bool isDone() const { return done; }
    bool allowSceneActivation() const { return allowActivation; }
    void allowSceneActivation(bool value) { allowActivation = value; }
    // Told once the scene is active.
    Event<> completed;

private:
    friend class SceneManager;
    std::string name;
    int scene = -1;
    float progressValue = 0;
    bool allowActivation = true;
    bool built = false;
    bool done = false;
};

class SceneManager {
public:
    // Registrations are code and stay across runtime resets; registering a name again
    // replaces its builder.
    static void Register(const std::string& name, SceneBuilder build);
    static bool Has(const std::string& name);

    // An unknown name logs the warning "Scene '<name>' is not registered" and returns null.
    static std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name,
                                                     bool allowSceneActivation = true);
    static std::shared_ptr<SceneLoad> LoadScene(const std::string& name) {
        return LoadSceneAsync(name, true);
    }
    // The name of the active scene; empty before the first scene activates.
    static const std::string& activeSceneName();

    // Frame loop hook (end of frame).
    static void AdvanceLoads();
};

} // namespace engine
