#pragma once
// Placement of a scene object: local position, rotation and scale relative to its parent, and
// the world placement they add up to. The hierarchy itself lives on GameObject; a Transform
// reads its parent through its object.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner(&owner) {}
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner; }
    Transform* parent() const;
    int childCount() const;
    Transform& GetChild(int index) const;
    // A descendant by a path of names ("Panel/Button"), or null.
    Transform* Find(std::string_view path) const;
    void SetParent(Transform* parent, bool worldPositionStays = true);

    const glm::vec3& localPosition() const { return localPos; }
    void localPosition(const glm::vec3& value) {
        localPos = value;
        Touch();
    }
    const glm::quat& localRotation() const { return localRot; }
    void localRotation(const glm::quat& value) {
        localRot = glm::normalize(value);
        Touch();
    }
    const glm::vec3& localScale() const { return localScl; }
    void localScale(const glm::vec3& value) {
        localScl = value;
        Touch();
    }
    // Euler angles in degrees (x, then y, then z).
    glm::vec3 localEulerAngles() const;
    void localEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    void position(const glm::vec3& world);
    glm::quat rotation() const;
    void rotation(const glm::quat& world);
    glm::vec3 eulerAngles() const;
    void eulerAngles(const glm::vec3& degrees);
    // World scale, exact while no parent is both rotated and scaled unevenly.
    glm::vec3 lossyScale() const;

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;
    glm::vec3 forward() const; // +z
    glm::vec3 right() const;   // +x
    glm::vec3 up() const;      // +y

    void Translate(const glm::vec3& worldOffset) { position(position() + worldOffset); }
    void SetPositionAndRotation(const glm::vec3& world, const glm::quat& worldRotation);

    // Watching, for readers that keep a world placement (trigger volumes that move): a transform
    // watched by Watch(), or with a watched one below it, puts itself on the Moved() list when
    // its placement or parent changes. The reader takes the list (and clears it) instead of
    // reading every placement it keeps, every frame. A transform leaves the list when it goes.
    static void Watch(Transform& transform, int delta);
    static std::vector<Transform*>& Moved() { return shared.moved; }
    // Takes a listed transform off the list's bookkeeping (the reader calls it for each entry).
    void Unlist() { listed = false; }

    // UI rectangles: a transform marked as one adds each change of its placement or parent to
    // one count, so the UI can keep its laid-out rectangles until something in it moves.
    void MarkUiRect() { uiRect = true; }
    static std::uint64_t UiChanges() { return shared.uiChanges; }
    static void NoteUiChange() { ++shared.uiChanges; }
    // A UI rectangle's own placement or layout values changed: counted, and kept on the
    // transform until the UI lays the rectangle out again (TakeUiMoved clears it).
    void NoteUiMove() {
        uiMoved = true;
        ++shared.uiChanges;
    }
    bool TakeUiMoved() { return std::exchange(uiMoved, false); }
    // Changes to which rectangles the UI walks and in what order count apart too, so the UI can
    // lay the same rectangles out again without walking the scene while only placements change:
    // a rectangle that appears, is shown or hidden and any object destroyed
    // (NoteUiStructureChange, counted in both), and any object shown, hidden, reparented or
    // reordered (NoteHierarchyChange).
    static std::uint64_t UiStructureChanges() { return shared.uiStructureChanges; }
    static void NoteUiStructureChange() {
        ++shared.uiChanges;
        ++shared.uiStructureChanges;
    }
    static void NoteHierarchyChange() { ++shared.uiStructureChanges; }

private:
    friend class GameObject;
    void Touch() {
        if (uiRect) NoteUiMove();
        if (watchedBelow > 0 && !listed) {
            listed = true;
            shared.moved.push_back(this);
        }
    }
    glm::mat4 LocalMatrix() const;
    // Class-wide: the Moved() list and the counts behind UiChanges() and UiStructureChanges().
    struct Shared {
        std::vector<Transform*> moved;
        std::uint64_t uiChanges = 0;
        std::uint64_t uiStructureChanges = 0;
    };
    static Shared shared;
    GameObject* owner;
    glm::vec3 localPos{0.0f};
    glm::quat localRot{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScl{1.0f};
    Transform* parentTransform = nullptr; // kept by GameObject, for the watch counts
    int watchedBelow = 0;                 // watched transforms at or below this one
    bool listed = false;                  // on the Moved() list
    bool uiRect = false;                  // counted in UiChanges()
    bool uiMoved = false;                 // since the UI last laid it out
};

} // namespace engine
