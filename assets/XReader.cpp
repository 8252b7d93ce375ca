/*
 * Turns configuration text into numbers, vectors and key/value pairs, working on views so that
 * little is copied. Number parsing trims first, then accepts a text only if the whole of it is
 * consumed. The warning variants sit on top of the plain parsers and replace a failed parse with
 * 0. No state is kept between calls, so returned views last only as long as the caller's text or
 * storage.
 */
#include "assets/XReader.h"

#include <algorithm>
#include <charconv>

#include "engine/Log.h"
#include "engine/Utf8.h"

namespace {

bool IsSpace(char c) {
    // Bytes from 0x80 up never match, so trimming cannot cut into a multi-byte UTF-8 character.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// from_chars takes no leading '+', which hand-written tables do contain.
std::string_view NumberBody(std::string_view text) {
    text = XReader::Trim(text);
    // "+5" becomes "5", while "+-5" and a lone "+" keep their sign and so fail in from_chars.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    return text;
}

} // namespace

std::string_view XReader::Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> XReader::Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    // Running to i == size treats the end as a separator: "1;;2" gives "1", "", "2", and an empty
    // text gives one empty part.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

std::optional<int32_t> XReader::ParseInt(std::string_view text) {
    std::string_view body = NumberBody(text);
    if (body.empty()) return std::nullopt;
    int32_t value = 0;
    auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
    // Checking end refuses partial reads such as "12a" or "1.5"; a number beyond int32_t sets
    // error.
    if (error != std::errc() || end != body.data() + body.size()) return std::nullopt;
    return value;
}

std::optional<float> XReader::ParseFloat(std::string_view text) {
    std::string_view body = NumberBody(text);
    if (body.empty()) return std::nullopt;
    float value = 0;
    auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (error != std::errc() || end != body.data() + body.size()) return std::nullopt;
    return value;
}

int32_t XReader::IntOrWarn(std::string_view text) {
    if (auto value = ParseInt(text)) return *value;
    WarnIntCell(text);
    return 0;
}

void XReader::WarnIntCell(std::string_view cell) {
    engine::Log::Warning("Parse int fail: val " + engine::Log::Excerpt(cell));
}

float XReader::FloatOrWarn(std::string_view text) {
    if (auto value = ParseFloat(text)) return *value;
    engine::Log::Warning("Parse float fail: val " + engine::Log::Excerpt(text));
    return 0;
}

glm::vec3 XReader::Vector3OrZero(std::string_view text) {
    std::vector<std::string_view> parts = Split(text, ',');
    // A wrong part count zeroes the whole vector, but one bad part only its own component: "1,x,3"
    // gives (1, 0, 3). Neither is logged.
    if (parts.size() != 3) return glm::vec3(0);
    return {ParseFloat(parts[0]).value_or(0), ParseFloat(parts[1]).value_or(0),
            ParseFloat(parts[2]).value_or(0)};
}

// The views point into text or storage, so both must outlive the result. A deque is needed because
// emplace_back leaves its earlier strings in place, where a growing vector would move them.
std::vector<XReader::KeyValueView> XReader::GetHorizontalViews(std::string_view text, char delimiter,
                                                               std::deque<std::string>& storage) {
    std::vector<KeyValueView> pairs;
    pairs.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            // A last line without a line feed: the text's closing character always lands in
            // the value, even when the line has no delimiter.
            std::string_view line = text.substr(pos);
            std::string key, value;
            bool inKey = true;
            // For "speed=12" the loop sees "speed=1", and the "2" is appended after it.
            for (char c : line.substr(0, line.size() - 1)) {
                if (c == delimiter)
                    inKey = false;
                else
                    (inKey ? key : value) += c;
            }
            value += line.back();
            std::string_view keyView = Trim(storage.emplace_back(std::move(key)));
            pairs.push_back({keyView, Trim(storage.emplace_back(std::move(value)))});
            break;
        }
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        size_t split = line.find(delimiter);
        if (split == std::string_view::npos) {
            // A blank line also lands here and yields a pair with an empty key.
            pairs.push_back({Trim(line), {}});
            continue;
        }
        std::string_view rest = line.substr(split + 1);
        // Only a repeated delimiter costs a copy: with '=', "a=b=c" gives the value "bc".
        if (rest.find(delimiter) != std::string_view::npos) {
            std::string joined;
            for (char c : rest)
                if (c != delimiter) joined += c;
            rest = storage.emplace_back(std::move(joined));
        }
        pairs.push_back({Trim(line.substr(0, split)), Trim(rest)});
    }
    return pairs;
}

std::vector<XReader::KeyValue> XReader::GetHorizontalData(std::string_view text, char delimiter) {
    std::deque<std::string> storage;
    std::vector<KeyValue> pairs;
    // Copies each pair while the local storage still exists.
    for (const KeyValueView& pair : GetHorizontalViews(text, delimiter, storage))
        pairs.emplace_back(std::string(pair.key), std::string(pair.value));
    return pairs;
}

bool XReader::IsText(std::string_view text) {
    // As unsigned char, UTF-8 bytes from 0x80 up are not negative and so pass the < 0x20 test.
    for (unsigned char c : text)
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) return false;
    return engine::Utf8::IsValid(text);
}
