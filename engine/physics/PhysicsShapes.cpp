/*
 * Works out in world space whether shapes overlap, when a moving one meets another, and where a
 * ray strikes. MakeBox and MakeSphere build a WorldShape from an object's matrix and finish it
 * with Bound, which sets the enclosing min and max. Points and segments tested against a box are
 * first turned into the box's own axes, where one axis can be handled after another. Sweep times
 * run from 0 to 1 over the move, while Ray answers with distances.
 */
#include "engine/physics/PhysicsShapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics {
namespace {

constexpr float infinity = std::numeric_limits<float>::infinity();

void Bound(WorldShape& s) {
    glm::vec3 extent(s.radius);
    if (!s.sphere) {
        // A box with halves of 1, turned 45 degrees about one axis, reaches 0.707 + 0.707 = 1.414
        // along each of the other two.
        glm::mat3 a = s.axes;
        for (int j = 0; j < 3; ++j)
            extent[j] =
                std::abs(a[0][j]) * s.half.x + std::abs(a[1][j]) * s.half.y + std::abs(a[2][j]) * s.half.z;
    }
    s.min = s.center - extent;
    s.max = s.center + extent;
}

// The segment p + d*t, t in [0, 1], against the box [-half, half]: the interval inside.
std::optional<Interval> SegmentBox(const glm::vec3& p, const glm::vec3& d, const glm::vec3& half) {
    float enter = 0;
    float exit = 1;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: the segment is either outside them for its whole length
        // or not limited by them. This also avoids dividing by nearly 0.
        if (std::abs(d[i]) < 1e-12f) {
            if (std::abs(p[i]) > half[i]) return std::nullopt;
            continue;
        }
        float t0 = (-half[i] - p[i]) / d[i];
        float t1 = (half[i] - p[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
        if (enter > exit) return std::nullopt;
    }
    return Interval{enter, exit};
}

// Solves |m + d*t| = r for t. With m = -5, d = 10 and r = 1 on one axis, disc is 2500 - 2400 =
// 100, which gives 0.4 and 0.6.
std::optional<Interval> SegmentSphere(const glm::vec3& p, const glm::vec3& d, const glm::vec3& c, float r) {
    glm::vec3 m = p - c;
    float a = glm::dot(d, d);
    float b = glm::dot(m, d);
    float k = glm::dot(m, m) - r * r;
    if (a < 1e-12f) return k <= 0 ? std::optional<Interval>(Interval{0, 1}) : std::nullopt;
    float disc = b * b - a * k;
    if (disc < 0) return std::nullopt;
    float root = std::sqrt(disc);
    float enter = std::max(0.0f, (-b - root) / a);
    float exit = std::min(1.0f, (-b + root) / a);
    if (enter > exit) return std::nullopt;
    return Interval{enter, exit};
}

glm::vec3 ToLocal(const WorldShape& box, const glm::vec3& world) {
    // The transpose is the inverse as long as the axes are of unit length and at right angles,
    // which this counts on.
    return glm::transpose(box.axes) * (world - box.center);
}

float DistanceToBox(const glm::vec3& local, const glm::vec3& half) {
    glm::vec3 outside = glm::max(glm::abs(local) - half, glm::vec3(0.0f));
    return glm::length(outside);
}

// A sphere centre moving along a segment against a box: the distance to the box is convex
// along the segment, so its least value is found by narrowing down.
std::optional<Interval> SphereThroughBox(const glm::vec3& from, const glm::vec3& motion, float radius,
                                         const WorldShape& box) {
    glm::vec3 p = ToLocal(box, from);
    glm::vec3 d = glm::transpose(box.axes) * motion;
    // The widened box has square corners, so near an edge it admits more than the sphere can
    // touch; the search below decides whether the sphere comes within its radius. The interval
    // returned is the widened box's.
    auto coarse = SegmentBox(p, d, box.half + glm::vec3(radius));
    if (!coarse) return std::nullopt;
    float lo = coarse->enter;
    float hi = coarse->exit;
    for (int i = 0; i < 40 && hi - lo > 1e-6f; ++i) {
        float m1 = lo + (hi - lo) / 3;
        float m2 = hi - (hi - lo) / 3;
        if (DistanceToBox(p + d * m1, box.half) < DistanceToBox(p + d * m2, box.half))
            hi = m2;
        else
            lo = m1;
    }
    if (DistanceToBox(p + d * lo, box.half) > radius) return std::nullopt;
    return coarse;
}

bool BoxesOverlap(const WorldShape& a, const WorldShape& b) {
    // Separating axes: the faces of both boxes and the cross products of their edges.
    glm::vec3 t = b.center - a.center;
    glm::vec3 axes[15];
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        axes[n++] = a.axes[i];
        axes[n++] = b.axes[i];
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            glm::vec3 c = glm::cross(a.axes[i], b.axes[j]);
            // Parallel edges give a product of nearly zero length, which is no direction; the face
            // axes decide then.
            if (glm::dot(c, c) > 1e-10f) axes[n++] = c;
        }
    for (int k = 0; k < n; ++k) {
        const glm::vec3& l = axes[k];
        float ra = 0;
        float rb = 0;
        for (int i = 0; i < 3; ++i) {
            ra += a.half[i] * std::abs(glm::dot(a.axes[i], l));
            rb += b.half[i] * std::abs(glm::dot(b.axes[i], l));
        }
        if (std::abs(glm::dot(t, l)) > ra + rb) return false;
    }
    return true;
}

} // namespace

WorldShape MakeBox(const glm::mat4& m, const glm::vec3& center, const glm::vec3& size) {
    WorldShape s;
    s.center = glm::vec3(m * glm::vec4(center, 1.0f));
    for (int i = 0; i < 3; ++i) {
        glm::vec3 column(m[i]);
        float length = glm::length(column);
        // A scale of 0 leaves no direction to normalise, so the plain unit axis stands in and the
        // half size becomes 0.
        s.axes[i] = length > 0 ? column / length : glm::vec3(i == 0, i == 1, i == 2);
        s.half[i] = size[i] * 0.5f * length;
    }
    Bound(s);
    return s;
}

WorldShape MakeSphere(const glm::mat4& m, const glm::vec3& center, float radius) {
    WorldShape s;
    s.sphere = true;
    s.center = glm::vec3(m * glm::vec4(center, 1.0f));
    float scale =
        std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
    s.radius = radius * scale;
    Bound(s);
    return s;
}

bool Overlap(const WorldShape& a, const WorldShape& b) {
    if (a.sphere && b.sphere) {
        glm::vec3 d = a.center - b.center;
        float r = a.radius + b.radius;
        return glm::dot(d, d) <= r * r;
    }
    if (a.sphere) return DistanceToBox(ToLocal(b, a.center), b.half) <= a.radius;
    if (b.sphere) return DistanceToBox(ToLocal(a, b.center), a.half) <= b.radius;
    return BoxesOverlap(a, b);
}

std::optional<Interval> Sweep(const WorldShape& a, const glm::vec3& motion, const WorldShape& b) {
    // a is given where its move ends, so the start is found by going back.
    glm::vec3 from = a.center - motion;
    if (a.sphere && b.sphere) return SegmentSphere(from, motion, b.center, a.radius + b.radius);
    if (a.sphere) return SphereThroughBox(from, motion, a.radius, b);
    // Seen from the box a, the sphere b makes the opposite move and also ends at its present
    // place, so the times keep their meaning.
    if (b.sphere) return SphereThroughBox(b.center + motion, -motion, b.radius, a);
    // Two boxes: the moving box's reach along the other's axes widens that box.
    glm::vec3 reach(0.0f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            reach[i] += std::abs(glm::dot(b.axes[i], a.axes[j])) * a.half[j];
    return SegmentBox(ToLocal(b, from), glm::transpose(b.axes) * motion, b.half + reach);
}

// direction must be of unit length: the sphere formula leaves out its square, and t is then a
// distance. From 5 in front of the centre of a sphere of radius 1, c = 24, b = -5 and disc = 1, so
// t = 4.
std::optional<RayHit> Ray(const WorldShape& s, const glm::vec3& origin, const glm::vec3& direction,
                          float maxDistance) {
    if (s.sphere) {
        glm::vec3 m = origin - s.center;
        float c = glm::dot(m, m) - s.radius * s.radius;
        if (c <= 0) return std::nullopt; // starts inside
        float b = glm::dot(m, direction);
        float disc = b * b - c;
        if (b > 0 || disc < 0) return std::nullopt;
        float t = -b - std::sqrt(disc);
        if (t > maxDistance) return std::nullopt;
        return RayHit{t, glm::normalize(origin + direction * t - s.center)};
    }
    glm::vec3 p = ToLocal(s, origin);
    glm::vec3 d = glm::transpose(s.axes) * direction;
    if (glm::all(glm::lessThanEqual(glm::abs(p), s.half))) return std::nullopt; // starts inside
    float enter = 0;
    float exit = infinity;
    // The axis whose faces are entered last is where the ray gets into the box, and it gives the
    // normal.
    int face = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (std::abs(p[i]) > s.half[i]) return std::nullopt;
            continue;
        }
        float t0 = (-s.half[i] - p[i]) / d[i];
        float t1 = (s.half[i] - p[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            face = i;
        }
        exit = std::min(exit, t1);
        if (enter > exit) return std::nullopt;
    }
    if (face < 0 || enter > maxDistance) return std::nullopt;
    glm::vec3 normal = s.axes[face] * (d[face] > 0 ? -1.0f : 1.0f);
    return RayHit{enter, normal};
}

} // namespace engine::physics
