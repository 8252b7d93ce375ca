/*
 * Decodes UTF-8 one sequence at a time; the whole-text check steps from sequence to sequence until
 * the end or the first malformed one.
 */
#include "engine/Utf8.h"

namespace engine::Utf8 {

// `at` must be below text.size().
size_t SequenceLength(std::string_view text, size_t at) {
    auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return 1;
    size_t extra = (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : 0;
    // Leads 0xC0 and 0xC1 could only spell codes below 0x80, so they are overlong.
    if (extra == 0 || (extra == 1 && lead < 0xC2) || at + extra >= text.size()) return 0;
    // The mask drops the length marker: for E2 82 AC it leaves 2, and the loop builds 0x82, then
    // 0x20AC.
    unsigned code = lead & (0x7Fu >> extra);
    for (size_t k = 1; k <= extra; ++k) {
        auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and code points past the last plane are not text.
    if (extra == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) return 0;
    if (extra == 3 && (code < 0x10000 || code > 0x10FFFF)) return 0;
    return extra + 1;
}

bool IsValid(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        size_t length = SequenceLength(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

} // namespace engine::Utf8
