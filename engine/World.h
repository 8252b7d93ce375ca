#pragma once
// The scene registry behind GameObject: owns every object, keeps the flat lists the frame loop
// walks (start queue, Update and LateUpdate lists), the objects and components waiting for
// destruction, and which scenes are live. Used by the frame loop and the scene manager; game
// code goes through GameObject and SceneManager instead.
#include <string>
#include <vector>

namespace engine {

class Component;
class GameObject;

class World {
public:
    // Frame passes.
    static void StartPass();
    static void UpdatePass();
    static void LateUpdatePass();
    static void SweepDestroyed();
    // Destroys every object at once, survivors included (runtime reset).
    static void DestroyEverything();
    // Calls method(value) on every active and enabled component, in creation order (app pause
    // and focus); what one throws is logged with its object's name.
    static void SendToAll(void (Component::*method)(bool), bool value, const char* what);

    // Scenes: objects created without a parent join the creation scene; an object is active in
    // the hierarchy only while its root's scene is live. Scene 0 holds the survivors of scene
    // loads and is always live.
    static constexpr int survivorScene = 0;
    static int NewScene(bool live);
    static void SetSceneLive(int scene);
    static bool IsSceneLive(int scene);
    static int creationScene();
    static void SetCreationScene(int scene);
    // Destroys, at once, every root whose scene is neither kept nor the survivor scene.
    static void DestroyScenesExcept(const std::vector<int>& kept);
    static void ForgetScene(int scene);

private:
    friend class GameObject;
    friend class Component;
    static void Register(GameObject* object);
    static void Refresh(GameObject* object);
    static void Refresh(Component* component);
    static bool Doomed(const Component* component);
    static void Enlist(Component* component);
    static void Delist(Component* component);
    static void DestroyNow(GameObject* object);
    static void DestroyNow(Component* component);
    // OnDisable (when live) and OnDestroy (when awake); the component stays attached.
    static void Retire(Component* component);
};

} // namespace engine
