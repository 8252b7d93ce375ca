/*
 * Stores mesh arrays and generates the built-in shapes. Flat shapes go through a local Builder,
 * whose Face() gives each face its own vertices so that edges stay sharp; round ones fill the
 * Builder's arrays directly to get smooth normals. Make() then hands the arrays to a new Mesh
 * through its public setters, which sets the bounds and the version as for a mesh set by hand. The
 * setters don't check that the arrays agree in length.
 */
#include "engine/render/Mesh.h"

#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace engine {

void Mesh::vertices(std::vector<glm::vec3> value) {
    positions = std::move(value);
    if (positions.empty()) {
        box = {};
    } else {
        // Starting from a real vertex rather than zero keeps the origin out of the box when the
        // mesh lies away from it. With x running from -1 to 3, the centre is 1 and the extent 2.
        glm::vec3 lo = positions.front(), hi = positions.front();
        for (const glm::vec3& p : positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        box.center = (lo + hi) * 0.5f;
        box.extents = (hi - lo) * 0.5f;
    }
    ++changes;
}

void Mesh::normals(std::vector<glm::vec3> value) {
    normalList = std::move(value);
    ++changes;
}

void Mesh::uv(std::vector<glm::vec2> value) {
    uvList = std::move(value);
    ++changes;
}

void Mesh::colors(std::vector<glm::vec4> value) {
    colorList = std::move(value);
    ++changes;
}

void Mesh::triangles(std::vector<std::uint32_t> value) {
    indices = std::move(value);
    ++changes;
}

void Mesh::Clear() {
    positions.clear();
    normalList.clear();
    uvList.clear();
    colorList.clear();
    indices.clear();
    // The box must be reset here because the positions are emptied without going through
    // vertices(). The name and the dynamic flag survive.
    box = {};
    ++changes;
}

// Sums the face normals at each vertex, then scales the sums to unit length. Vertices are smoothed
// together only where triangles share an index; duplicates at the same position keep separate
// normals. One or two leftover indices at the end are ignored.
void Mesh::RecalculateNormals() {
    std::vector<glm::vec3> result(positions.size(), glm::vec3(0.0f));
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // One bad index drops the whole triangle, so nothing is read or written out of range.
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // The cross product's length is twice the area: larger faces weigh more.
        glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        result[a] += n;
        result[b] += n;
        result[c] += n;
    }
    // A vertex that no triangle uses, or whose face normals cancel out, has a sum near zero that
    // can't be normalised, so it points up instead.
    for (glm::vec3& n : result)
        n = glm::length(n) > 1e-12f ? glm::normalize(n) : glm::vec3(0.0f, 1.0f, 0.0f);
    normals(std::move(result));
}

namespace {

// Appends a flat face (a fan over `corners`) with its own vertices and normal.
struct Builder {
    std::vector<glm::vec3> v, n;
    std::vector<glm::vec2> t;
    std::vector<std::uint32_t> i;

    void Face(std::initializer_list<glm::vec3> corners, std::initializer_list<glm::vec2> uvs = {}) {
        // Taken before the corners are added, so the indices below refer to this face's own
        // vertices.
        auto base = static_cast<std::uint32_t>(v.size());
        std::vector<glm::vec3> c(corners);
        // Only the first three corners set the normal, and their order sets its direction. They
        // must not lie on one line, and the face should be flat and convex for the fan to fit.
        glm::vec3 normal = glm::normalize(glm::cross(c[1] - c[0], c[2] - c[0]));
        auto uv = uvs.begin();
        for (const glm::vec3& p : c) {
            v.push_back(p);
            n.push_back(normal);
            t.push_back(uv != uvs.end() ? *uv++ : glm::vec2(0.0f));
        }
        // Four corners starting at base 8 give the triangles 8, 9, 10 and 8, 10, 11.
        for (std::uint32_t k = 1; k + 1 < c.size(); ++k) {
            i.push_back(base);
            i.push_back(base + k);
            i.push_back(base + k + 1);
        }
    }

    // Moves the arrays out, so a Builder serves for one mesh.
    std::shared_ptr<Mesh> Make(std::string name) {
        auto mesh = std::make_shared<Mesh>();
        mesh->name = std::move(name);
        mesh->vertices(std::move(v));
        mesh->normals(std::move(n));
        mesh->uv(std::move(t));
        mesh->triangles(std::move(i));
        return mesh;
    }
};

} // namespace

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
    // Fewer than three segments or two rings would enclose no volume.
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    Builder b;
    for (int r = 0; r <= rings; ++r) {
        float polar = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
        // The last column repeats the first position with u at 1 instead of 0, so a texture wraps
        // without running backwards across the seam.
        for (int s = 0; s <= segments; ++s) {
            float azimuth = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            glm::vec3 dir(std::sin(polar) * std::cos(azimuth), std::cos(polar),
                          std::sin(polar) * std::sin(azimuth));
            b.v.push_back(dir * radius);
            b.n.push_back(dir);
            b.t.push_back({static_cast<float>(s) / segments, 1.0f - static_cast<float>(r) / rings});
        }
    }
    // Vertices per ring, including the repeated one. With 24 segments a row is 25, so ring 1,
    // segment 2 starts at a = 27 with c = 52 below it.
    auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            std::uint32_t a = r * row + s, c = a + row;
            b.i.insert(b.i.end(), {a, c, a + 1, a + 1, c, c + 1});
        }
    return b.Make("Sphere");
}

std::shared_ptr<Mesh> Mesh::Box(glm::vec3 size) {
    glm::vec3 h = size * 0.5f;
    Builder b;
    const glm::vec2 q0{0, 0}, q1{1, 0}, q2{1, 1}, q3{0, 1};
    // Six separate faces give 24 vertices, since a corner needs a different normal on each of its
    // three sides.
    b.Face({{-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z}}, {q0, q3, q2, q1});
    b.Face({{h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}}, {q0, q3, q2, q1});
    b.Face({{-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z}}, {q0, q3, q2, q1});
    b.Face({{h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}}, {q0, q3, q2, q1});
    b.Face({{-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}}, {q0, q3, q2, q1});
    b.Face({{-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}}, {q0, q3, q2, q1});
    return b.Make("Box");
}

std::shared_ptr<Mesh> Mesh::Quad(glm::vec2 size) {
    glm::vec2 h = size * 0.5f;
    Builder b;
    // This corner order makes the computed normal point up.
    b.Face({{-h.x, 0, -h.y}, {-h.x, 0, h.y}, {h.x, 0, h.y}, {h.x, 0, -h.y}},
           {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    return b.Make("Quad");
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    Builder b;
    float top = height * 0.5f, bottom = -height * 0.5f;
    auto ring = [&](int s) {
        float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
        return glm::vec2(std::cos(a), std::sin(a));
    };
    // Side: smooth normals.
    for (int s = 0; s <= segments; ++s) {
        glm::vec2 d = ring(s);
        float u = static_cast<float>(s) / segments;
        // Bottom and top vertices alternate, so even indices are bottom and odd ones top; the
        // side's index step of 2 relies on this.
        b.v.push_back({d.x * radius, bottom, d.y * radius});
        b.v.push_back({d.x * radius, top, d.y * radius});
        b.n.push_back({d.x, 0, d.y});
        b.n.push_back({d.x, 0, d.y});
        b.t.push_back({u, 0});
        b.t.push_back({u, 1});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        std::uint32_t a = s * 2;
        b.i.insert(b.i.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
    }
    // Caps: one fan each.
    for (float y : {top, bottom}) {
        // The caps repeat the rim because their normals point along y, not outward. With 24
        // segments the side has 50 vertices, so the cap centres are 50 and 76.
        auto centre = static_cast<std::uint32_t>(b.v.size());
        glm::vec3 normal(0, y > 0 ? 1.0f : -1.0f, 0);
        b.v.push_back({0, y, 0});
        b.n.push_back(normal);
        b.t.push_back({0.5f, 0.5f});
        for (int s = 0; s <= segments; ++s) {
            glm::vec2 d = ring(s);
            b.v.push_back({d.x * radius, y, d.y * radius});
            b.n.push_back(normal);
            // Maps the unit circle from -1..1 to 0..1, placing a round cut-out of the texture on
            // the cap.
            b.t.push_back(d * 0.5f + 0.5f);
        }
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s)
            b.i.insert(b.i.end(), {centre, centre + 1 + s, centre + 2 + s});
    }
    return b.Make("Cylinder");
}

std::shared_ptr<Mesh> Mesh::Gem(float radius, float height) {
    constexpr int sides = 8;
    // Table and tip are 0.45 + 0.55 = 1 height apart. A height of 0.8 puts the crown's base at
    // 0.16, the table at 0.36 and the tip at -0.44.
    float crownY = height * 0.2f, tableY = height * 0.45f, tipY = -height * 0.55f;
    float tableR = radius * 0.55f;
    std::array<glm::vec3, sides> girdle{}, table{};
    for (int s = 0; s < sides; ++s) {
        float a = glm::two_pi<float>() * static_cast<float>(s) / sides;
        girdle[s] = {std::cos(a) * radius, crownY, std::sin(a) * radius};
        table[s] = {std::cos(a) * tableR, tableY, std::sin(a) * tableR};
    }
    Builder b;
    glm::vec3 tip(0, tipY, 0), top(0, tableY, 0);
    for (int s = 0; s < sides; ++s) {
        // Wraps from side 7 back to 0, closing the ring without a repeated column.
        int t = (s + 1) % sides;
        // Each side adds a lower triangle, a crown quad and a slice of the table, 10 vertices in
        // all, so the gem has 80.
        b.Face({tip, girdle[t], girdle[s]});
        b.Face({girdle[s], girdle[t], table[t], table[s]});
        b.Face({top, table[s], table[t]});
    }
    return b.Make("Gem");
}

} // namespace engine
