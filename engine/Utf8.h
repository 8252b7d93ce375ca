#pragma once
// Well-formed UTF-8: what a stored or downloaded text must be to count as text, and what a log
// line may carry as it stands.
#include <cstddef>
#include <string_view>

namespace engine::Utf8 {

// The length of the well-formed sequence at `at` (1 to 4), or 0 where none starts there
// (a stray continuation byte, an overlong form, a surrogate, a cut sequence).
size_t SequenceLength(std::string_view text, size_t at);
bool IsValid(std::string_view text);

} // namespace engine::Utf8
