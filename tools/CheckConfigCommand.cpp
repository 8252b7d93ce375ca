// orbalo-content check-config FILE: checks a remote configuration table against the asset
// catalogue before it is published, so that the game never meets a table it must refuse whole.
// Exit codes: 0 clean, 1 problems found, 2 the file or the options cannot be checked at all.
#include <algorithm>
#include <deque>
#include <filesystem>
#include <iostream>
#include <memory>
#include <unordered_map>

#include "assets/AssetRegistry.h"
#include "assets/ConfigAsset.h"
#include "assets/XReader.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "tools/Command.h"
#include "tools/ToolFiles.h"
// Every kind a table may set, so that the catalogue can build each of its assets here.
#include "assets/AudioClipAsset.h"
#include "assets/BoolAsset.h"
#include "assets/Color2Asset.h"
#include "assets/Color2CollectionAsset.h"
#include "assets/ColorAsset.h"
#include "assets/ColorCollectionAsset.h"
#include "assets/ConfigGroup.h"
#include "assets/EventAsset.h"
#include "assets/FileAsset.h"
#include "assets/FloatAsset.h"
#include "assets/FloatClampAsset.h"
#include "assets/FloatCollectionAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "assets/ListColorAsset.h"
#include "assets/ListFloatAsset.h"
#include "assets/ListIntAsset.h"
#include "assets/ListStringAsset.h"
#include "assets/LoaderStateAsset.h"
#include "assets/PopupStateAsset.h"
#include "assets/SessionAsset.h"
#include "assets/StringAsset.h"
#include "assets/Vector2Asset.h"
#include "assets/Vector3Asset.h"

namespace {

struct CheckConfigOptions {
    std::string file;
    std::string configAsset;
    std::string resources;
    int maxProblems = 50;
};

constexpr size_t MaxLineWidth = 200;

// A line of the table as the designer can read it in a terminal: control characters (C1 ones
// included) and bytes that are not UTF-8 escaped, long lines cut.
std::string Printable(std::string_view text) {
    std::string out = engine::Log::Escaped(text.substr(0, MaxLineWidth));
    if (text.size() > MaxLineWidth) out += "...";
    return out;
}

// What a value for this asset must look like, in the designer's words.
std::string Expected(Asset& asset) {
    if (auto* clamp = dynamic_cast<FloatClampAsset*>(&asset))
        return "a number between " + PlainNumber(clamp->min) + " and " + PlainNumber(clamp->max);
    if (dynamic_cast<BoolAsset*>(&asset)) return "1 (on) or 0 (off)";
    if (dynamic_cast<IntAsset*>(&asset)) return "a whole number";
    if (dynamic_cast<FloatAsset*>(&asset)) return "a number";
    if (dynamic_cast<Vector3Asset*>(&asset)) return "three numbers";
    if (dynamic_cast<ListIntAsset*>(&asset)) return "a list of whole numbers";
    if (dynamic_cast<ListFloatAsset*>(&asset) || dynamic_cast<FloatCollectionAsset*>(&asset))
        return "a list of numbers";
    if (dynamic_cast<ColorAsset*>(&asset)) return "a colour";
    return "a value of its kind";
}

size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// " (did you mean ...)" naming the asset a mistyped key was meant for: the asset whose name was
// written instead of its variable name, or the nearest variable name. Empty when none is close.
std::string Hint(const std::string& name, const std::unordered_map<std::string, Asset*>& byName) {
    const Asset* best = nullptr;
    std::string bestVariable;
    size_t bestDistance = std::max<size_t>(2, name.size() / 5) + 1;
    for (const auto& [variable, asset] : byName) {
        if (asset->name() == name) {
            best = asset;
            bestVariable = variable;
            break;
        }
        if (variable.size() > name.size() + bestDistance || name.size() > variable.size() + bestDistance)
            continue;
        const size_t distance = EditDistance(name, variable);
        if (distance < bestDistance || (distance == bestDistance && best && variable < bestVariable)) {
            best = asset;
            bestVariable = variable;
            bestDistance = distance;
        }
    }
    if (best == nullptr) return {};
    return " (did you mean \"" + bestVariable + "\", the key of asset " + best->name() + "?)";
}

// A table that is not a configuration table (another shipped table, JSON) has few lines of one
// key, one tab and one value.
bool LooksLikeConfigTable(std::string_view text) {
    size_t lines = 0, keyValue = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) {
            ++lines;
            const size_t tab = line.find('\t');
            if (tab != std::string_view::npos && tab > 0 &&
                line.find('\t', tab + 1) == std::string_view::npos)
                ++keyValue;
        }
        start = end + 1;
    }
    return lines == 0 || keyValue * 2 >= lines;
}

int RunCheckConfig(const CheckConfigOptions& options) {
    if (!options.resources.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(options.resources, ec)) {
            std::cerr << "orbalo-content check-config: --resources: the folder " << options.resources
                      << " does not exist\n";
            return 2;
        }
        engine::Paths::SetResourceDir(options.resources);
    }
    // The catalogue's own complaints (bad entries) matter to the designer too, but the values
    // this check applies must not be printed as if they were the game's warnings.
    engine::Log::SetPrintLevel(engine::LogLevel::Error);
    std::string error;
    auto text = ToolFiles::ReadInput(options.file, error, 16 * 1024 * 1024);
    if (!text) {
        std::cerr << "error: " << error << "\n";
        return 2;
    }
    if (!LooksLikeConfigTable(*text)) {
        std::cerr << "error: " << options.file
                  << " is not a configuration table (each line holds a key, one tab and a value)\n";
        return 2;
    }
    std::vector<Asset*> assets;
    if (options.configAsset.empty()) {
        assets = AssetRegistry::All();
    } else {
        auto* config = AssetRegistry::Get<ConfigAsset>(options.configAsset);
        if (config == nullptr) {
            std::cerr << options.configAsset << ": no configuration asset of that name in the catalogue\n";
            return 2;
        }
        assets = config->Value();
    }
    // The lines as the check numbers them, to name a value's key as written and its asset.
    std::deque<std::string> storage;
    const auto lines = XReader::GetHorizontalViews(*text, '\t', storage);
    std::unordered_map<std::string, Asset*> byName;
    for (Asset* asset : assets)
        if (asset != nullptr) byName.try_emplace(ConfigAsset::getAssetVariableName(*asset), asset);

    const std::vector<ConfigAsset::Problem> problems = ConfigAsset::Check(*text, assets);
    int errors = 0, shown = 0;
    for (const ConfigAsset::Problem& problem : problems) {
        if (!problem.note) ++errors;
        if (shown >= options.maxProblems) continue;
        ++shown;
        std::string message = problem.text;
        if (problem.line >= 1 && problem.line <= lines.size()) {
            const auto& [key, value] = lines[problem.line - 1];
            const std::string name(ConfigAsset::SplitCountry(key).second);
            auto asset = byName.find(name);
            if (message.starts_with("value ") && message.find(" cannot be read") != std::string::npos &&
                asset != byName.end())
                message = "key \"" + std::string(key) + "\" (asset " + asset->second->name() + "): \"" +
                          std::string(value) + "\" is not " + Expected(*asset->second);
            else if (message.find(" matches no asset") != std::string::npos)
                message = "key \"" + std::string(key) + "\" matches no asset" + Hint(name, byName);
            else if ((message.starts_with("duplicate key") || message.starts_with("country conflict")) &&
                     asset != byName.end())
                message += " (asset " + asset->second->name() + ")";
        }
        std::cout << options.file << ":" << problem.line << ": " << (problem.note ? "note: " : "")
                  << Printable(message) << "\n";
    }
    const int hidden = int(problems.size()) - shown;
    if (hidden > 0) std::cout << options.file << ": ... and " << hidden << " more not shown\n";
    if (errors == 0) {
        std::cout << options.file << ": clean\n";
        return 0;
    }
    std::cout << options.file << ": " << errors << (errors == 1 ? " problem\n" : " problems\n");
    return 1;
}

} // namespace

void RegisterCheckConfigCommand(ToolCommands& commands) {
    commands.Add(
        "check-config", "Check a remote configuration table against the asset catalogue", [](CLI::App& cmd) {
            auto options = std::make_shared<CheckConfigOptions>();
            cmd.add_option("file", options->file, "the configuration table (- for standard input)")
                ->required();
            cmd.add_option("--config-asset", options->configAsset,
                           "check against this configuration asset's list instead of the whole catalogue");
            cmd.add_option("--resources", options->resources,
                           "the resources folder whose assets/ holds the catalogue");
            cmd.add_option("--max-problems", options->maxProblems,
                           "problems listed before the rest are only counted (50)")
                ->check(AtLeast(1));
            return [options] { return RunCheckConfig(*options); };
        });
}
