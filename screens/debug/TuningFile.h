#pragma once
// A designer's tuning as a file: a JSON array of entries in the form of resources/assets/
// ({"name": "camera.offset.y", "kind": "FloatAsset", "value": 5.5}) for float, integer and bool
// assets. A file is read and checked whole before anything is applied: one bad entry refuses
// the file, with a message naming it, and no asset changes.
//
//   TuningFile tuning;
//   if (!tuning.Read(path, why)) { std::cerr << why; return 1; }
//   tuning.Apply();                       // after the remote configuration and the A/B values
//   TuningFile::Save(path, assets, why);  // the values now in force
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class Asset;

class TuningFile {
public:
    // False, with `why` naming the file and the fault, for a file that cannot be used whole.
    bool Read(const std::filesystem::path& path, std::string& why);
    // Writes every entry read into its asset; returns how many.
    size_t Apply() const;
    const std::filesystem::path& path() const { return source; }

    // Writes the present values of `assets` (those of a tunable kind) whole, atomically.
    static bool Save(const std::filesystem::path& path, const std::vector<Asset*>& assets, std::string& why);
    // The kind name of a tunable asset ("FloatAsset", "IntAsset", "BoolAsset"), else empty.
    static std::string KindOf(Asset* asset);

private:
    struct Entry {
        Asset* asset = nullptr;
        nlohmann::json value;
    };
    static std::string CheckEntry(const nlohmann::json& entry, Entry& out);
    std::filesystem::path source;
    std::vector<Entry> entries;
};
