/*
 * Moves the values of float, integer and bool assets to and from a JSON list. Read checks a whole
 * file and keeps its entries, Apply then writes them into the assets, and Save writes the present
 * values of given assets in the same form. Reading and applying are separate steps, so a bad file
 * is refused before any asset is touched.
 */
#include "screens/debug/TuningFile.h"

#include <fmt/format.h>

#include "assets/AssetRegistry.h"
#include "assets/BoolAsset.h"
#include "assets/FloatAsset.h"
#include "assets/IntAsset.h"
#include "assets/JsonText.h"
#include "engine/Files.h"

// An empty result means the asset is of no kind that can be tuned; CheckEntry turns that into an
// error.
std::string TuningFile::KindOf(Asset* asset) {
    if (dynamic_cast<FloatAsset*>(asset) != nullptr) return "FloatAsset";
    if (dynamic_cast<IntAsset*>(asset) != nullptr) return "IntAsset";
    if (dynamic_cast<BoolAsset*>(asset) != nullptr) return "BoolAsset";
    return {};
}

// Empty when the entry can be applied; otherwise what is wrong with it.
std::string TuningFile::CheckEntry(const nlohmann::json& entry, Entry& out) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
        !entry.contains("value"))
        return "an entry is not {\"name\": ..., \"value\": ...}";
    const std::string name = entry["name"].get<std::string>();
    if (!AssetRegistry::Has(name)) return "no asset is named " + name;
    out.asset = AssetRegistry::Get(name);
    const std::string kind = KindOf(out.asset);
    if (kind.empty()) return name + " is not a float, integer or bool asset";
    // The kind may be left out, but one that is given must match the asset as it is now.
    if (entry.contains("kind") && entry["kind"] != kind) return name + " is a " + kind;
    const nlohmann::json& value = entry["value"];
    // A float takes 3 as well as 3.5. An integer asset refuses 3.0, because the JSON library
    // counts a number written with a fraction as floating point.
    const bool fits = kind == "BoolAsset"  ? value.is_boolean()
                      : kind == "IntAsset" ? value.is_number_integer()
                                           : value.is_number();
    if (!fits) return fmt::format("{} cannot take the value {}", name, value.dump());
    out.value = value;
    return {};
}

bool TuningFile::Read(const std::filesystem::path& path, std::string& why) {
    const auto fail = [&](const std::string& fault) {
        why = fmt::format("The tuning file {} cannot be used: {}; nothing was changed", path.string(), fault);
        return false;
    };
    const std::optional<std::string> text = engine::Files::ReadAll(path);
    if (!text) return fail("it cannot be read");
    nlohmann::json document;
    try {
        document = JsonText::Parse(*text);
    } catch (const std::exception& e) {
        return fail(std::string("it is not JSON (") + e.what() + ")");
    }
    if (!document.is_array()) return fail("it is not a list of entries");
    std::vector<Entry> read;
    for (const nlohmann::json& entry : document) {
        Entry checked;
        // The first fault ends the reading, and the entries gathered so far are dropped with the
        // local list.
        if (std::string fault = CheckEntry(entry, checked); !fault.empty()) return fail(fault);
        read.push_back(std::move(checked));
    }
    // Reached only when every entry has passed, so after a failed Read the earlier source and
    // entries are still in place.
    source = path;
    entries = std::move(read);
    return true;
}

size_t TuningFile::Apply() const {
    // Entries are applied in file order, so when a name appears twice the later value stays.
    // CheckEntry has already matched each value to its asset's type, which the get calls depend
    // on.
    for (const Entry& entry : entries) {
        if (auto* f = dynamic_cast<FloatAsset*>(entry.asset)) f->Value(entry.value.get<float>());
        if (auto* i = dynamic_cast<IntAsset*>(entry.asset)) i->Value(entry.value.get<int32_t>());
        if (auto* b = dynamic_cast<BoolAsset*>(entry.asset)) b->Value(entry.value.get<bool>());
    }
    return entries.size();
}

bool TuningFile::Save(const std::filesystem::path& path, const std::vector<Asset*>& assets,
                      std::string& why) {
    nlohmann::json out = nlohmann::json::array();
    // Assets of other kinds are left out without an error. A null pointer is left out too, since
    // dynamic_cast gives null for it.
    for (Asset* asset : assets) {
        const std::string kind = KindOf(asset);
        nlohmann::json value;
        if (auto* f = dynamic_cast<FloatAsset*>(asset))
            value = f->Value();
        else if (auto* i = dynamic_cast<IntAsset*>(asset))
            value = i->Value();
        else if (auto* b = dynamic_cast<BoolAsset*>(asset))
            value = b->Value();
        else
            continue;
        out.push_back({{"name", asset->name()}, {"kind", kind}, {"value", value}});
    }
    // Puts each entry on a line of its own and no comma after the last, as JSON requires. An empty
    // list gives just the two brackets, which Read accepts as a list with no entries.
    std::string text = "[\n";
    for (size_t i = 0; i < out.size(); ++i)
        text += "  " + out[i].dump() + (i + 1 < out.size() ? ",\n" : "\n");
    text += "]\n";
    if (engine::Files::WriteAtomic(path, text)) return true;
    why = "Cannot write the tuning file " + path.string();
    return false;
}
