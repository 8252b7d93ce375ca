/*
 * Puts a tinted variant from the VLMesh cache into the filter on Awake and on enabling; without
 * filter, source or id the filter stays unchanged.
 */
#include "visuals/VLVariation.h"

#include "engine/Log.h"
#include "engine/render/MeshFilter.h"
#include "visuals/VLMesh.h"

void VLVariation::Refresh() {
    if (!filter || !mesh || meshId.empty()) return;
    engine::Log::Info("Refresh color");
    filter->mesh = VLMesh::Get(mesh, meshId, color);
}

void VLVariation::Awake() {
    if (filter && mesh) Refresh();
}

void VLVariation::OnEnable() {
    if (filter && mesh) Refresh();
}
