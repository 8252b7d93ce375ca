#include "assets/DerivedJsonArray.h"

#include "engine/Log.h"

namespace {

// How far the id of the element being read has got.
enum class IdScan { Matching, SkipToQuote, Reading, Done };

} // namespace

std::vector<DerivedJsonInfo> DerivedJsonArray::ReadJson(std::string_view text) {
    std::vector<DerivedJsonInfo> elements;
    if (text.size() < 2) return elements;
    // The tag is matched on its quoted name only: the colon may stand after white space.
    constexpr std::string_view tag = ID.substr(0, 4);
    int depth = 0;
    DerivedJsonInfo element;
    IdScan scan = IdScan::Matching;
    size_t matched = 0;
    for (char c : text.substr(1, text.size() - 2)) {
        if (c == BEGIN_OBJECT) ++depth;
        if (depth == 0 && c != END_OBJECT) continue;
        if (c == END_OBJECT) --depth;
        if (depth < 0) {
            engine::Log::Warning("something wrong DelimiterCount < 0");
            break;
        }
        element.json += c;
        switch (scan) {
        case IdScan::Matching:
            // A mismatch starts over with the next character; the mismatching one is not retried.
            matched = c == tag[matched] ? matched + 1 : 0;
            if (matched == tag.size()) scan = IdScan::SkipToQuote;
            break;
        case IdScan::SkipToQuote:
            if (c == END_ID_TAG) scan = IdScan::Reading;
            break;
        case IdScan::Reading:
            if (c == END_ID_TAG)
                scan = IdScan::Done;
            else
                element.id += c;
            break;
        case IdScan::Done:
            break;
        }
        if (depth == 0) {
            // An id cut off by the end of its element is no id.
            if (scan != IdScan::Done) element.id.clear();
            elements.push_back(std::move(element));
            element = {};
            scan = IdScan::Matching;
            matched = 0;
        }
    }
    return elements;
}
