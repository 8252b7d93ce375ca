// Arbitrary bytes into the table reader: a header row of field names and one record per line,
// the vertical form (field name, separator, value per line) and the single-value parsers, over a
// record with every kind of cell the catalog and shop tables use, and the check of whether a text
// is a table of that record at all. The reader never refuses a table as a whole; bad cells are
// warned about and read as defaults, so nothing may escape.
#include <cstddef>
#include <cstdint>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "assets/GlmJson.h"
#include "assets/XReaderTable.h"
#include "engine/Log.h"

namespace {

enum class Kind : int32_t { Open, Stars, Diamonds, Video };

struct TableRow {
    std::string name;
    int32_t id = 0;
    float bpm = 0;
    bool hidden = false;
    Kind kind = Kind::Open;
    std::vector<int32_t> levels;
    glm::vec3 tint{};
};
ORBALO_FIELDS(TableRow, name, id, bpm, hidden, kind, levels, tint)
ORBALO_XNAMES(TableRow, XName("name", "Song Name"), XName("kind", "Unlock"))

} // namespace

ORBALO_ENUM_NAMES(Kind, Open, Stars, Diamonds, Video)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetPrintLevel(engine::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (char separator : {'\t', ','}) {
        // Whether a fetched table is one at all, then the table itself.
        (void)XReader::TableRefusal<TableRow>(text, separator);
        (void)XReader::Load<TableRow>(text, separator);
        (void)XReader::LoadVerticleData<TableRow>(text, separator);
        (void)XReader::GetHorizontalData(text, separator);
    }
    (void)XReader::ParseInt(text);
    (void)XReader::ParseFloat(text);
    (void)XReader::GetValue<glm::vec3>(text);
    (void)XReader::GetValue<Kind>(text);
    return 0;
}
