#pragma once
// A picture for the renderer: RGBA, 8 bits a channel, top row first, as PNG files hold them.
// Textures are shared by name: the sprite atlas, materials and UI images look them up through
// Textures::Find, which also reads PNG files of the built-in resources on first use.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/GpuResource.h"

namespace engine {

struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width * height * 4
    bool smooth = true;               // linear filtering (false: nearest, for pixel art)
    std::uint64_t version = 1;        // bump after changing pixels
    GpuSlot gpu;

    // Null, with a warning naming `name`, when the bytes are not a picture stb_image reads.
    static std::shared_ptr<Texture> FromPng(std::span<const std::uint8_t> bytes, std::string name);
    static std::shared_ptr<Texture> LoadPng(const std::filesystem::path& file);
    static std::shared_ptr<Texture> Solid(int width, int height, std::uint32_t rgba, std::string name);
};

class Textures {
public:
    // Makes `texture` known under `name` (a downloaded picture, a generated one).
    static void Register(std::string name, std::shared_ptr<Texture> texture);
    // The texture registered under `name`, else the built-in PNG resource of that name (read
    // once and kept), else null. A missing picture is reported once.
    static std::shared_ptr<Texture> Find(std::string_view name);
};

} // namespace engine
