// Costs of applying remote configuration and of one scheduler pass.
//   config: a 2,000-line configuration text (a tenth of the lines country-prefixed) applied to a
//           list of 2,000 assets; the text alternates between two value sets so that every
//           line really changes its asset.
//   async:  one pass over 10,000 calls, either all still waiting for their time or all due.
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

#include "assets/BoolAsset.h"
#include "assets/ConfigAsset.h"
#include "assets/FloatAsset.h"
#include "assets/IntAsset.h"
#include "assets/StringAsset.h"
#include "engine/Runtime.h"
#include "startup/Async.h"

namespace {

constexpr int assetCount = 2000;

struct Catalogue {
    std::vector<std::unique_ptr<Asset>> assets;
    ConfigAsset config;
    std::string texts[2];

    Catalogue() {
        std::vector<Asset*> listed;
        for (int i = 0; i < assetCount; ++i) {
            std::unique_ptr<Asset> asset;
            switch (i % 4) {
            case 0:
                asset = std::make_unique<FloatAsset>();
                break;
            case 1:
                asset = std::make_unique<IntAsset>();
                break;
            case 2:
                asset = std::make_unique<BoolAsset>();
                break;
            default:
                asset = std::make_unique<StringAsset>();
                break;
            }
            asset->name("tuning.group" + std::to_string(i / 50) + ".value" + std::to_string(i));
            listed.push_back(asset.get());
            assets.push_back(std::move(asset));
        }
        config.Value(listed);
        for (int set = 0; set < 2; ++set) {
            std::string& text = texts[set];
            for (int i = 0; i < assetCount; ++i) {
                // Lines 0, 10, 20, ... carry the device's country; the rest are plain.
                bool prefixed = i % 10 == 0;
                std::string key = (prefixed ? "vn-" : "") + ConfigAsset::getAssetVariableName(*assets[i]);
                std::string value;
                switch (i % 4) {
                case 0:
                    value = std::to_string(i + set) + ".5";
                    break;
                case 1:
                    value = std::to_string(i * 3 + set);
                    break;
                case 2:
                    value = set ? "1" : "0";
                    break;
                default:
                    value = "label " + std::to_string(i) + (set ? " b" : " a");
                    break;
                }
                text += key + "\t" + value + "\r\n";
            }
        }
        ConfigAsset::SetCountrySource([] { return std::string("vn"); });
    }
};

void BM_ConfigFromCSV(benchmark::State& state) {
    engine::Runtime::Reset();
    Catalogue catalogue;
    int set = 0;
    for (auto _ : state) {
        catalogue.config.FromCSV(catalogue.texts[set]);
        set ^= 1;
    }
    state.SetItemsProcessed(state.iterations() * assetCount);
}
BENCHMARK(BM_ConfigFromCSV)->Unit(benchmark::kMicrosecond);

void BM_AsyncPass(benchmark::State& state) {
    engine::Runtime::Reset();
    const bool due = state.range(0) != 0;
    Async* async = Async::Api();
    int runs = 0;
    for (int i = 0; i < 10000; ++i) {
        auto call =
            Async::Call([&runs] { ++runs; }, due ? 0.f : 1e6f, i % 2 ? std::to_string(i) : std::string());
        // Due calls repeat without a pause, so the queue stays full pass after pass.
        if (due) call->Repeat(1 << 30, 0);
    }
    for (auto _ : state)
        async->Pass();
    benchmark::DoNotOptimize(runs);
    state.SetItemsProcessed(state.iterations() * 10000);
    state.SetLabel(due ? "10000 due" : "10000 waiting");
}
BENCHMARK(BM_AsyncPass)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
