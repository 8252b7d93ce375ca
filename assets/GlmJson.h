#pragma once
// JSON form of the vector types: objects of x, y (and z), like every other value by field name.
// Missing components read as 0.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

namespace nlohmann {

template <> struct adl_serializer<glm::vec2> {
    static void to_json(json& j, const glm::vec2& v) { j = json{{"x", v.x}, {"y", v.y}}; }
    static void from_json(const json& j, glm::vec2& v) {
        v = glm::vec2(j.value("x", 0.0f), j.value("y", 0.0f));
    }
};

template <> struct adl_serializer<glm::vec3> {
    static void to_json(json& j, const glm::vec3& v) { j = json{{"x", v.x}, {"y", v.y}, {"z", v.z}}; }
    static void from_json(const json& j, glm::vec3& v) {
        v = glm::vec3(j.value("x", 0.0f), j.value("y", 0.0f), j.value("z", 0.0f));
    }
};

} // namespace nlohmann
