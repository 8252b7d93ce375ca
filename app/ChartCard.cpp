#include "app/ChartCard.h"

#include <filesystem>
#include <fmt/format.h>

#include "engine/Files.h"

namespace {

// FNV-1a: enough to tell two files or two paths apart in the download cache.
uint32_t Fingerprint(std::string_view bytes, uint32_t hash = 2166136261u) {
    for (const char c : bytes)
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return hash;
}

// A cache version from a file's bytes: positive, so never the "stale" 0.
int32_t VersionOf(const std::string& bytes) {
    return static_cast<int32_t>(Fingerprint(bytes) % 2147483646u) + 1;
}

std::optional<std::string> Read(const std::string& path, std::string& why) {
    std::optional<std::string> bytes = engine::Files::ReadAll(path);
    if (!bytes) why = "Cannot read " + path;
    return bytes;
}

} // namespace

std::optional<SongCardData> ChartCard::Make(const ChartSong& chart, std::string& why) {
    const std::optional<std::string> content = Read(chart.chartPath, why);
    if (!content) return std::nullopt;
    std::error_code error;
    const std::filesystem::path chartFile = std::filesystem::absolute(chart.chartPath, error);
    SongCardData card;
    card.id = Id;
    card.title = chartFile.stem().string();
    card.BPM = chart.bpm;
    card.binUrl = "file://" + chartFile.string();
    card.binVersion = VersionOf(*content);
    // The cache names follow the files used, so two charts (or one chart with and without its
    // music) never share a cached file.
    std::string files = chartFile.string();
    if (chart.musicPath) {
        const std::optional<std::string> music = Read(*chart.musicPath, why);
        if (!music) return std::nullopt;
        const std::filesystem::path musicFile = std::filesystem::absolute(*chart.musicPath, error);
        card.songUrl = "file://" + musicFile.string();
        card.songVersion = VersionOf(*music);
        files += "\n" + musicFile.string();
    }
    card.assetId = fmt::format("chart_{:08x}", Fingerprint(files));
    return card;
}
