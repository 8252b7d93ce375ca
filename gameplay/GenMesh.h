#pragma once
// The ribbon drawn under the ball's path over a long note or a flying-note group: a strip of
// quads of half width `radius` through a list of points. Trail meshes come from the pool
// "GenMesh" and go back when the ball has passed them, at a new run and at the end of a run.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "assets/GameState.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Runtime.h"

class FloatAsset;
class GameStateAsset;

class GenMesh : public engine::Component {
public:
    // The mesh data a renderer draws (vertex positions are local to the object).
    struct Mesh {
        std::vector<glm::vec3> vertices;
        std::vector<glm::vec3> normals;
        std::vector<glm::vec2> uv;
        std::vector<int> triangles;
        glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
    };

    float radius = 1;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec2> uv;
    std::vector<int> triangles;
    std::vector<glm::vec3> listPoint;
    GameStateAsset* gameState = nullptr;
    FloatAsset* ballZ = nullptr;
    // Class-wide; a runtime reset starts it afresh.
    struct Shared {
        // Returns every mesh in use to its pool.
        engine::Event<> ReturnAll;
    };
    static Shared& shared();

    // The mesh the object shows (its mesh filter).
    Mesh mesh;

    void InitMesh(const std::vector<glm::vec3>& points);
    void Call();
    Mesh CreateMesh();
    bool inuse() const { return _inuse; }
    void inuse(bool value);
    void returnThis();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnState(GameState s);
    bool _inuse = false;
};
