/*
 * Turns glyph contours into a mesh with the GLU tessellator. FillContours copies the scaled points
 * into one array and feeds the contours in order, while the callbacks collect the resulting
 * corners in a Fill passed along as polygon data. The mesh is built only when the tessellator has
 * finished without an error and produced triangles; otherwise the result is null.
 */
#include "engine/render/GlyphOutline.h"

#include <GL/glu.h>
#include <array>
#include <cstdint>
#include <deque>

#include "engine/render/Mesh.h"

namespace engine {
namespace {

// What the tessellator's callbacks write into. Combined vertices (where contours cross) need
// stable addresses until the end, hence the deque.
struct Fill {
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> triangles;
    std::deque<std::array<GLdouble, 3>> extra;
    bool failed = false;
};

void OnVertex(void* vertex, void* data) {
    auto* fill = static_cast<Fill*>(data);
    const auto* p = static_cast<const GLdouble*>(vertex);
    // Corners are not shared: each call adds a new vertex and its index is the count before
    // adding, so indices run 0, 1, 2 and three calls make one triangle.
    fill->triangles.push_back(static_cast<std::uint32_t>(fill->vertices.size()));
    fill->vertices.emplace_back(static_cast<float>(p[0]), static_cast<float>(p[1]), 0.0f);
}

void OnCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* data) {
    auto* fill = static_cast<Fill*>(data);
    fill->extra.push_back({coords[0], coords[1], coords[2]});
    *out = fill->extra.back().data();
}

// Having an edge-flag callback makes the tessellator hand out plain triangles only.
void OnEdgeFlag(GLboolean, void*) {}
void OnError(GLenum, void* data) {
    static_cast<Fill*>(data)->failed = true;
}

} // namespace

std::shared_ptr<Mesh> FillContours(const GlyphContours& contours, float scale) {
    std::vector<std::array<GLdouble, 3>> points;
    // All points go in before any address is taken: the tessellator holds pointers into this array
    // until the polygon ends, and a later push_back could move them.
    for (const auto& contour : contours)
        for (glm::vec2 p : contour)
            points.push_back({p.x * static_cast<GLdouble>(scale), p.y * static_cast<GLdouble>(scale), 0.0});
    if (points.empty()) return nullptr;

    Fill fill;
    GLUtesselator* tess = gluNewTess();
    if (!tess) return nullptr;
    using Callback = void (*)();
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(&OnVertex));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(&OnCombine));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(&OnEdgeFlag));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(&OnError));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tess, 0, 0, 1);
    gluTessBeginPolygon(tess, &fill);
    // Runs on across contours to match the flattened order: after a first contour of 4 points, the
    // second starts at points[4].
    std::size_t at = 0;
    for (const auto& contour : contours) {
        gluTessBeginContour(tess);
        for (std::size_t i = 0; i < contour.size(); ++i, ++at)
            gluTessVertex(tess, points[at].data(), points[at].data());
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    if (fill.failed || fill.triangles.empty()) return nullptr;

    auto mesh = std::make_shared<Mesh>();
    // Text faces the camera, which looks along +z at it.
    mesh->normals(std::vector<glm::vec3>(fill.vertices.size(), glm::vec3(0, 0, -1)));
    // Moved only now, because the normals above take their count from it.
    mesh->vertices(std::move(fill.vertices));
    mesh->triangles(std::move(fill.triangles));
    return mesh;
}

} // namespace engine
