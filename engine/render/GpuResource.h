#pragma once
// What a renderer keeps on the graphics card for a mesh or a texture (buffers, texture names).
// The data object owns it, so the card's copy goes when the mesh or texture goes; a renderer
// that finds a stale version uploads again.
#include <cstdint>
#include <memory>

namespace engine {

class GpuResource {
public:
    virtual ~GpuResource() = default;
    std::uint64_t uploadedVersion = 0;
};

struct GpuSlot {
    std::unique_ptr<GpuResource> resource;
    GpuSlot() = default;
    // A copied mesh or texture uploads its own copy.
    GpuSlot(const GpuSlot&) {}
    GpuSlot& operator=(const GpuSlot&) {
        resource.reset();
        return *this;
    }
    GpuSlot(GpuSlot&&) noexcept = default;
    GpuSlot& operator=(GpuSlot&&) noexcept = default;
};

} // namespace engine
