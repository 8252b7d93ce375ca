// Arbitrary bytes into the configuration layer's text readers: the key/value configuration
// text applied to a few assets, partitioned JSON, the object-array splitter and the table reader.
// A configuration text may be refused as a whole (ConfigError); anything else must not escape.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "assets/BoolAsset.h"
#include "assets/ConfigAsset.h"
#include "assets/DerivedJsonArray.h"
#include "assets/FloatAsset.h"
#include "assets/IntAsset.h"
#include "assets/StringAsset.h"
#include "assets/SuperJson.h"
#include "assets/XReaderTable.h"
#include "engine/Log.h"

namespace {

enum class Lane : int32_t { Left, Middle, Right };

struct Row {
    std::string name;
    int32_t score = 0;
    float speed = 0;
    bool locked = false;
    Lane lane = Lane::Left;
    std::vector<int32_t> levels;
};
ORBALO_FIELDS(Row, name, score, speed, locked, lane, levels)
ORBALO_XNAMES(Row, XName("name", "Song Name"))

} // namespace

ORBALO_ENUM_NAMES(Lane, Left, Middle, Right)

namespace {

struct Fixture {
    FloatAsset speed;
    IntAsset count;
    BoolAsset flag;
    StringAsset title;
    ConfigAsset config;
    Fixture() {
        engine::Log::SetPrintLevel(engine::LogLevel::Error);
        speed.name("ball.speed");
        count.name("a");
        flag.name("b.c");
        title.name("t");
        config.Value({&speed, &count, &flag, &title});
        ConfigAsset::SetCountrySource([] { return std::string("vn"); });
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fixture;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        fixture.config.FromCSV(text);
    } catch (const ConfigError&) {
    }
    for (const auto& [name, section] : SuperJson::Partition(text))
        (void)SuperJson::GetPartition(name, text);
    for (const DerivedJsonInfo& info : DerivedJsonArray::ReadJson(text))
        (void)info;
    (void)XReader::Load<Row>(text, '\t');
    (void)XReader::Load<Row>(text, ',');
    (void)XReader::LoadVerticleData<Row>(text, '\t');
    return 0;
}
