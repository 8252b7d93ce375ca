#pragma once
// The tuning panel's built-in templates, registered by name with engine::Templates: the group
// button ("Editor_GroupButton") and one row per control kind, named as the asset kinds ask for
// them ("Editor_VSlider", "Editor_VIntSlider", "Editor_VToggle"). A row is the asset's name, the
// control, its value and a revert button ("Revert"), as wide as its parent.
namespace screens::debug {

inline constexpr float RowHeight = 96.0f;

void RegisterEditorTemplates();

} // namespace screens::debug
