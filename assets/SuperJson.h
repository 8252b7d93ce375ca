#pragma once
// Partitioned JSON: one text holding several named JSON sections, each opened by a marker line
// "-----name". The A/B test data travels in this form.
#include <map>
#include <optional>
#include <string>
#include <string_view>

class SuperJson {
public:
    static constexpr std::string_view partition = "-----";

    // Every section by its name. Empty or unmarked text is reported and gives an empty map.
    // When two sections share a name, the first one is kept.
    static std::map<std::string, std::string> Partition(std::string_view text);

    // What follows the first occurrence of the name up to the next marker, untrimmed; nothing
    // when the name is empty or does not occur, or the text is not partitioned.
    static std::optional<std::string> GetPartition(std::string_view name, std::string_view text);

private:
    static bool IsPartitioned(std::string_view text);
};
