/*
 * Lays out a string as a row of reusable child objects. A changed text or a set anchor calls
 * Refresh, which measures the row while filling children from the list, then places them from the
 * anchored offset and hides the surplus. Both passes must add the same widths and kerning, or the
 * alignment drifts. Assigning a public field such as Font or kerning shows only after the next
 * Refresh.
 */
#include "visuals/Text3D.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

void Text3D::Text(std::string value) {
    if (value == _text) return;
    _text = std::move(value);
    Refresh();
}

void Text3D::Anchor(float value) {
    _anchor = value;
    Refresh();
}

engine::MeshFilter* Text3D::NewMeshFilter() {
    engine::GameObject* child = engine::GameObject::Create("char", &gameObject());
    auto* filter = child->AddComponent<engine::MeshFilter>();
    auto* renderer = child->AddComponent<engine::MeshRenderer>();
    renderer->receiveShadows = false;
    renderer->castShadows = shadow;
    // Material and shadow setting are read when the child is made; Refresh does not reapply them
    // to children already in the list.
    renderer->sharedMaterial = material;
    return filter;
}

engine::MeshFilter* Text3D::TakeFilter(size_t index) {
    // New slots start null and get their object on first use.
    if (list.size() <= index) list.resize(index + 1, nullptr);
    if (!list[index]) list[index] = NewMeshFilter();
    return list[index];
}

void Text3D::Refresh() {
    // Measure, handing each visible character its child object; a character the font lacks is
    // skipped. An empty text shows nothing (the old characters are hidden, not left standing).
    std::vector<const Font3D::CharInfo*> shown;
    float total = 0;
    if (prefixIcon.target) total = prefixIcon.width + (_text.empty() ? 0.0f : kerning);
    for (size_t i = 0; i < _text.size(); ++i) {
        const char c = _text[i];
        if (c == ' ') {
            total += spaceWidth;
            continue;
        }
        const Font3D::CharInfo* info = Font ? Font->GetCharInfo(c) : nullptr;
        if (!info) {
            engine::Log::Warning(std::string("Info should not be null:: ") + c);
            continue;
        }
        if (i > 0) total += kerning;
        // The count of characters shown so far is the next child's index, so spaces and missing
        // characters use up none.
        engine::MeshFilter* filter = TakeFilter(shown.size());
        filter->gameObject().name(std::string(1, c));
        filter->gameObject().SetActive(true);
        filter->mesh = info->mesh;
        total += info->width;
        shown.push_back(info);
    }

    // Align, then place the characters along the row.
    const float offset = -total * _anchor;
    float p = offset;
    if (prefixIcon.target) {
        prefixIcon.target->localPosition({prefixIcon.x + offset, prefixIcon.y, 0});
        p = offset + prefixIcon.width + kerning;
    }
    size_t next = 0;
    for (size_t i = 0; i < _text.size(); ++i) {
        if (_text[i] == ' ') {
            p += spaceWidth;
            continue;
        }
        // A mismatch means the measuring pass skipped this character, so it gets no width or
        // kerning here either.
        if (next >= shown.size() || shown[next]->c != _text[i]) continue; // lacking in the font
        if (i > 0) p += kerning;
        list[next]->transform().localPosition({p + shown[next]->x, 0, 0});
        p += shown[next]->width;
        ++next;
    }
    for (size_t i = shown.size(); i < list.size(); ++i)
        if (list[i]) list[i]->gameObject().SetActive(false);
}
