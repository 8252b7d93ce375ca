#include "assets/SuperJson.h"

#include "assets/XReader.h"
#include "engine/Log.h"

namespace {

// End of the section that starts at `from`: the next marker or the end of the text.
size_t SectionEnd(std::string_view text, size_t from) {
    size_t next = text.find(SuperJson::partition, from);
    return next == std::string_view::npos ? text.size() : next;
}

} // namespace

bool SuperJson::IsPartitioned(std::string_view text) {
    if (text.empty()) {
        engine::Log::Warning("SuperJson:SplitJsonSections() error - sjson should not be null or empty!");
        return false;
    }
    if (!text.starts_with(partition)) {
        engine::Log::Warning("SuperJson:SplitJsonSections() error - input might not be a partition json:\n" +
                             engine::Log::Excerpt(text));
        return false;
    }
    return true;
}

std::map<std::string, std::string> SuperJson::Partition(std::string_view text) {
    std::map<std::string, std::string> sections;
    if (!IsPartitioned(text)) return sections;
    size_t marker = 0;
    while (marker < text.size()) {
        size_t nameStart = marker + partition.size();
        // The name's line break is looked for from the second character on, so a marker line
        // never yields an empty name just because the name sits on the next line.
        size_t lineBreak =
            nameStart + 1 < text.size() ? text.find_first_of("\r\n", nameStart + 1) : std::string_view::npos;
        size_t bodyStart = text.size();
        if (lineBreak == std::string_view::npos) {
            lineBreak = text.size();
        } else {
            bodyStart = lineBreak + (text.compare(lineBreak, 2, "\r\n") == 0 ? 2 : 1);
        }
        std::string name(XReader::Trim(text.substr(nameStart, lineBreak - nameStart)));
        size_t bodyEnd = SectionEnd(text, bodyStart);
        if (sections.contains(name))
            engine::Log::Warning("Duplicated partition found");
        else
            sections.emplace(std::move(name), text.substr(bodyStart, bodyEnd - bodyStart));
        marker = bodyEnd;
    }
    return sections;
}

std::optional<std::string> SuperJson::GetPartition(std::string_view name, std::string_view text) {
    if (name.empty() || !IsPartitioned(text)) return std::nullopt;
    size_t at = text.find(name);
    if (at == std::string_view::npos) return std::nullopt;
    size_t start = at + name.size();
    return std::string(text.substr(start, SectionEnd(text, start) - start));
}
