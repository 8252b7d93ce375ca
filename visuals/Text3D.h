#pragma once
// A line of 3D text (the in-play score): one child object per visible character, each drawing
// the character's mesh of a Font3D, laid out left to right with `kerning` between characters
// and `spaceWidth` for a space. The children are reused from one text to the next (surplus
// ones hidden). An optional icon stands before the text; the anchor aligns the row: 0 starts
// it at the origin, 0.5 centres it, 1 ends it there.
//
//   auto* score = scoreObject->AddComponent<Text3D>();
//   score->Font = Font3D::FromFont("score", "", "0123456789", 30);
//   score->material = engine::Material::Unlit({1, 1, 1, 1});
//   score->Anchor(0.5f);
//   score->Text("120");
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/Component.h"
#include "visuals/Font3D.h"

namespace engine {
class MeshFilter;
class Transform;
struct Material;
} // namespace engine

class Text3D : public engine::Component {
public:
    struct ObjectInfo {
        engine::Transform* target = nullptr;
        float x = 0;
        float y = 0;
        float width = 0;
    };

    std::shared_ptr<Font3D> Font;
    float kerning = -3.5f;
    float spaceWidth = 10;
    std::shared_ptr<engine::Material> material;
    std::vector<engine::MeshFilter*> list;
    ObjectInfo prefixIcon;
    glm::vec4 color{1.0f};
    bool shadow = false;

    const std::string& Text() const { return _text; }
    // A different text is laid out at once; the same text changes nothing.
    void Text(std::string value);
    float Anchor() const { return _anchor; }
    void Anchor(float value);

    void Refresh();
    // A visual-state change in the scene may have moved or shown things: lay out again.
    void OnVSChange() { Refresh(); }
    // A new character object under this one, drawing with `material`.
    engine::MeshFilter* NewMeshFilter();

    void Awake() override { Refresh(); }

private:
    engine::MeshFilter* TakeFilter(size_t index);
    std::string _text;
    float _anchor = 0;
};
