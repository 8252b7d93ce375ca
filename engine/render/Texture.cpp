/*
 * Decodes pictures into RGBA textures and shares them by name. LoadPng reads a file and hands its
 * bytes to FromPng; Textures::Find returns a registered texture or loads a resource through
 * LoadPng and registers it. Failed names are remembered, so a repeated Find neither reads the disk
 * nor warns again until the reset empties the registry.
 */
#include "engine/render/Texture.h"

#include <map>
#include <set>
#include <stb_image.h>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"

namespace engine {

namespace {
struct Registry {
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> byName;
    std::set<std::string, std::less<>> reportedMissing;
};
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}
ResetHook reset([] { TheRegistry() = {}; });
} // namespace

std::shared_ptr<Texture> Texture::FromPng(std::span<const std::uint8_t> bytes, std::string name) {
    int w = 0, h = 0, channels = 0;
    // The decoder is skipped for empty input, and the last argument makes it return four channels
    // whatever the file holds.
    stbi_uc* data = bytes.empty() ? nullptr
                                  : stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w,
                                                          &h, &channels, 4);
    if (!data) {
        Log::Warning("Picture could not be read: " + name + " (" +
                     (bytes.empty() ? "empty" : stbi_failure_reason()) + ")");
        return nullptr;
    }
    auto texture = std::make_shared<Texture>();
    texture->name = std::move(name);
    texture->width = w;
    texture->height = h;
    // Copied so that the decoder's buffer can be freed at once.
    texture->pixels.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    return texture;
}

std::shared_ptr<Texture> Texture::LoadPng(const std::filesystem::path& file) {
    std::optional<std::string> read = Files::ReadAll(file);
    std::span<const std::uint8_t> bytes;
    // A failed read leaves the span empty, so FromPng issues the warning; the span points into
    // read, which must outlive the call.
    if (read) bytes = {reinterpret_cast<const std::uint8_t*>(read->data()), read->size()};
    return FromPng(bytes, file.string());
}

std::shared_ptr<Texture> Texture::Solid(int width, int height, std::uint32_t rgba, std::string name) {
    auto texture = std::make_shared<Texture>();
    texture->name = std::move(name);
    texture->width = width;
    texture->height = height;
    texture->pixels.resize(static_cast<std::size_t>(width) * height * 4);
    // The colour is packed as 0xRRGGBBAA: 0xFFFFFF00 gives 255, 255, 255, 0.
    for (std::size_t i = 0; i < texture->pixels.size(); i += 4) {
        texture->pixels[i] = static_cast<std::uint8_t>(rgba >> 24);
        texture->pixels[i + 1] = static_cast<std::uint8_t>(rgba >> 16);
        texture->pixels[i + 2] = static_cast<std::uint8_t>(rgba >> 8);
        texture->pixels[i + 3] = static_cast<std::uint8_t>(rgba);
    }
    return texture;
}

void Textures::Register(std::string name, std::shared_ptr<Texture> texture) {
    TheRegistry().byName[std::move(name)] = std::move(texture);
}

std::shared_ptr<Texture> Textures::Find(std::string_view name) {
    Registry& r = TheRegistry();
    // Checked before reportedMissing, so registering a name that once failed makes it available.
    if (auto it = r.byName.find(name); it != r.byName.end()) return it->second;
    if (name.empty() || r.reportedMissing.contains(name)) return nullptr;
    std::shared_ptr<Texture> loaded;
    if (Resources::Exists(name)) loaded = Texture::LoadPng(Resources::PathOf(name));
    if (!loaded) {
        Log::Warning("Picture not found: " + std::string(name));
        r.reportedMissing.emplace(name);
        return nullptr;
    }
    // Replaces the file path that LoadPng used as the name.
    loaded->name = std::string(name);
    r.byName.emplace(std::string(name), loaded);
    return loaded;
}

} // namespace engine
