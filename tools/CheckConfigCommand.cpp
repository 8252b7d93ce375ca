// orbalo-content check-config FILE: checks a remote configuration table against the asset
// catalogue before it is published, so that the game never meets a table it must refuse whole.
#include <iostream>
#include <memory>

#include "assets/AssetRegistry.h"
#include "assets/ConfigAsset.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "tools/Command.h"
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
};

int RunCheckConfig(const CheckConfigOptions& options) {
    if (!options.resources.empty()) engine::Paths::SetResourceDir(options.resources);
    // The catalogue's own complaints (bad entries) matter to the designer too, but the values
    // this check applies must not be printed as if they were the game's warnings.
    engine::Log::SetPrintLevel(engine::LogLevel::Error);
    auto text = engine::Files::ReadAll(options.file);
    if (!text) {
        std::cerr << options.file << ": cannot be read\n";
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
    int errors = 0;
    for (const ConfigAsset::Problem& problem : ConfigAsset::Check(*text, assets)) {
        std::cout << options.file << ":" << problem.line << ": " << (problem.note ? "note: " : "")
                  << problem.text << "\n";
        if (!problem.note) ++errors;
    }
    if (errors == 0) {
        std::cout << options.file << ": clean\n";
        return 0;
    }
    std::cout << options.file << ": " << errors << (errors == 1 ? " problem\n" : " problems\n");
    return 1;
}

ToolCommand checkConfig("check-config", "Check a remote configuration table against the asset catalogue",
                        [](CLI::App& cmd) {
                            auto options = std::make_shared<CheckConfigOptions>();
                            cmd.add_option("file", options->file, "The configuration table")->required();
                            cmd.add_option("--config-asset", options->configAsset,
                                           "Check against this configuration asset's list instead of the "
                                           "whole catalogue");
                            cmd.add_option("--resources", options->resources,
                                           "The resources folder whose assets/ holds the catalogue");
                            return [options] { return RunCheckConfig(*options); };
                        });

} // namespace
