/*
 * Builds a flat ribbon along a list of points and returns its object to the pool once the ball has
 * left it behind. InitMesh stores the points and builds; Call rebuilds from the stored points.
 * Marking the mesh in use subscribes it to the shared ReturnAll event, and it then goes back on
 * that event, at End, when it has no points, or when passed.
 */
#include "gameplay/GenMesh.h"

#include <glm/geometric.hpp>

#include "assets/FloatAsset.h"
#include "assets/GameStateAsset.h"
#include "engine/GameObject.h"
#include "gameplay/PrefabPool.h"
#include "gameplay/RunServices.h"

namespace {
GenMesh::Shared sharedState;
engine::ResetHook reset([] { engine::Renew(sharedState); });
} // namespace

GenMesh::Shared& GenMesh::shared() {
    return sharedState;
}

void GenMesh::InitMesh(const std::vector<glm::vec3>& points) {
    vertices.clear();
    uv.clear();
    triangles.clear();
    listPoint = points;
    mesh = CreateMesh();
}

void GenMesh::Call() {
    mesh = CreateMesh();
}

GenMesh::Mesh GenMesh::CreateMesh() {
    Mesh out;
    const float r = radius;
    // Writing i + 1 < size avoids the unsigned wrap of size() - 1 on an empty list. Three points
    // give two quads, so 8 vertices and 12 indices; fewer than two points give an empty mesh.
    for (size_t i = 0; i + 1 < listPoint.size(); ++i) {
        const glm::vec3 a = listPoint[i], b = listPoint[i + 1];
        // Quads share no vertices, so each segment has its own full 0 to 1 texture span and its
        // own normal.
        const int base = int(out.vertices.size());
        out.vertices.insert(out.vertices.end(), {glm::vec3(a.x - r, a.y, a.z), glm::vec3(b.x - r, b.y, b.z),
                                                 glm::vec3(b.x + r, b.y, b.z), glm::vec3(a.x + r, a.y, a.z)});
        out.uv.insert(out.uv.end(), {glm::vec2(0, 0), glm::vec2(0, 1), glm::vec2(1, 1), glm::vec2(1, 0)});
        // This winding makes the normals of a level ribbon running towards +z point up: edges (0,
        // 0, 10) and (2, 0, 10) cross to (0, 20, 0).
        out.triangles.insert(out.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // Normals and bounds, recalculated from the quads.
    out.normals.assign(out.vertices.size(), glm::vec3(0.0f));
    for (size_t t = 0; t + 2 < out.triangles.size(); t += 3) {
        const int i0 = out.triangles[t], i1 = out.triangles[t + 1], i2 = out.triangles[t + 2];
        const glm::vec3 n = glm::cross(out.vertices[size_t(i1)] - out.vertices[size_t(i0)],
                                       out.vertices[size_t(i2)] - out.vertices[size_t(i0)]);
        for (int i : {i0, i1, i2})
            out.normals[size_t(i)] += n;
    }
    // Coincident points give a zero normal, which is left alone because normalizing it would
    // divide by zero.
    for (glm::vec3& n : out.normals)
        if (glm::length(n) > 0) n = glm::normalize(n);
    // The bounds start from a real vertex, so they never stretch to include the origin by
    // accident.
    if (!out.vertices.empty()) {
        out.boundsMin = out.boundsMax = out.vertices.front();
        for (const glm::vec3& v : out.vertices) {
            out.boundsMin = glm::min(out.boundsMin, v);
            out.boundsMax = glm::max(out.boundsMax, v);
        }
    }
    vertices = out.vertices;
    uv = out.uv;
    triangles = out.triangles;
    return out;
}

void GenMesh::inuse(bool value) {
    _inuse = value;
    // Removing before adding keeps a single subscription even when the mesh is marked in use
    // twice.
    sharedState.ReturnAll.Remove(this, &GenMesh::returnThis);
    if (value) sharedState.ReturnAll.Add(this, &GenMesh::returnThis);
}

void GenMesh::returnThis() {
    // Cleared first, so Update and OnState no longer try to return the mesh.
    inuse(false);
    gameObject().SetParent(nullptr);
    // The play scene's services when it installed them, else the pools themselves.
    if (RunServices::current())
        RunServices::current()->Return(&gameObject(), nullptr);
    else if (PrefabPool::isReady())
        PrefabPool::Return(&gameObject());
    transform().position(glm::vec3(1000, 1000, 0));
}

void GenMesh::OnEnable() {
    if (gameState) gameState->AddListener(this, &GenMesh::OnState);
}

void GenMesh::OnDisable() {
    if (gameState) gameState->RemoveListener(this, &GenMesh::OnState);
}

void GenMesh::OnDestroy() {
    // ReturnAll is shared and outlives the mesh, so it must keep no entry for a destroyed one.
    sharedState.ReturnAll.Remove(this, &GenMesh::returnThis);
}

void GenMesh::OnState(GameState s) {
    if (s == GameState::End && _inuse) returnThis();
}

void GenMesh::Update() {
    if (!_inuse) return;
    // This test must come first, as back() on an empty vector is undefined.
    if (listPoint.empty()) {
        returnThis();
        return;
    }
    // Points are local to the mesh; the ball's forward position is a world distance.
    const float lastZ = transform().TransformPoint(listPoint.back()).z;
    // With the last point at world z 130, the mesh stays while the ball is at 140 and goes back at
    // 140.5.
    if (ValueOf(ballZ) - lastZ > 10) returnThis();
}
