#pragma once
// Triangle geometry: positions, normals, texture coordinates, vertex colours and indices (three
// per triangle). Meshes are shared through std::shared_ptr: many platforms may draw one mesh.
// Every setter bumps version(), so the renderer re-uploads a mesh changed while the game runs
// (a platform growing in, a ribbon rebuilt); MarkDynamic() hints that it changes often.
// Arrays that are left empty get defaults when drawn: normals up, uv 0, colours white.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/GpuResource.h"

namespace engine {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f}; // half the size
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
};

class Mesh {
public:
    std::string name;

    const std::vector<glm::vec3>& vertices() const { return positions; }
    void vertices(std::vector<glm::vec3> value);
    const std::vector<glm::vec3>& normals() const { return normalList; }
    void normals(std::vector<glm::vec3> value);
    const std::vector<glm::vec2>& uv() const { return uvList; }
    void uv(std::vector<glm::vec2> value);
    const std::vector<glm::vec4>& colors() const { return colorList; }
    void colors(std::vector<glm::vec4> value);
    const std::vector<std::uint32_t>& triangles() const { return indices; }
    void triangles(std::vector<std::uint32_t> value);
    int vertexCount() const { return static_cast<int>(positions.size()); }

    void Clear();
    // Smooth normals from the triangles (area weighted).
    void RecalculateNormals();
    // Box around the vertices (kept up to date by vertices(); for culling and shadow framing).
    const Bounds& bounds() const { return box; }

    void MarkDynamic() { dynamic = true; }
    bool isDynamic() const { return dynamic; }
    // Changes with every setter; the renderer compares it with what it uploaded.
    std::uint64_t version() const { return changes; }
    // For callers that edited through a copy and set everything back in one go.
    void MarkChanged() { ++changes; }

    // Built-in shapes, centred on the origin. Sphere and Gem have smooth and flat normals
    // respectively; Box and Quad have one face normal per side; Quad lies in the XZ plane
    // facing up (a ground tile), Box and Cylinder stand on y.
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    static std::shared_ptr<Mesh> Box(glm::vec3 size = glm::vec3(1.0f));
    static std::shared_ptr<Mesh> Quad(glm::vec2 size = glm::vec2(1.0f));
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 24);
    // A cut gem: an eight-sided crown over a pointed pavilion, flat shaded.
    static std::shared_ptr<Mesh> Gem(float radius = 0.5f, float height = 0.8f);

    GpuSlot gpu; // the renderer's copy

private:
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normalList;
    std::vector<glm::vec2> uvList;
    std::vector<glm::vec4> colorList;
    std::vector<std::uint32_t> indices;
    Bounds box;
    bool dynamic = false;
    std::uint64_t changes = 1;
};

} // namespace engine
