/*
 * Declares the command-line options shared by the timeline commands and checks the flying-group
 * text while the command line is being parsed. The check collects the numbers in the text and then
 * tests them as first,last pairs. Its message, or an empty string for a valid list, goes back to
 * the parser, which refuses the command on any message.
 */
#include "tools/ChartOptions.h"

#include <cctype>

// Brackets, commas and blanks merely separate numbers, so "[12,15],[40,41]" becomes 12, 15, 40,
// 41. Empty text yields no numbers and passes.
std::optional<std::string> FlyingGroupProblem(const std::string& text) {
    const std::string example = " (a list of first,last pairs such as \"[12,15],[40,41]\")";
    std::vector<long long> numbers;
    bool inNumber = false;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            if (!inNumber) numbers.push_back(0);
            inNumber = true;
            long long& n = numbers.back();
            // Tested before the multiplication, so a number can reach 1000000009 at most and
            // cannot overflow.
            if (n > 100000000) return "\"" + text + "\" holds a number too large" + example;
            n = n * 10 + (c - '0');
            continue;
        }
        inNumber = false;
        if (c != '[' && c != ']' && c != ',' && c != ' ' && c != '\t')
            return "\"" + text + "\" is not a group list" + example;
    }
    if (numbers.size() % 2 != 0) return "\"" + text + "\" has a group without its last platform" + example;
    for (size_t i = 0; i < numbers.size(); i += 2)
        if (numbers[i] > numbers[i + 1])
            return "group " + std::to_string(numbers[i]) + "," + std::to_string(numbers[i + 1]) +
                   " ends before it starts";
    return std::nullopt;
}

void ChartOptions::Add(CLI::App& cmd) {
    cmd.add_option("file", file, "content file (- for standard input)")->required();
    cmd.add_option("--bpm", bpm, "the song's tempo from the catalog")->required()->check(Between(1, 1000));
    cmd.add_option("--flying", flying,
                   "the song's flying-note groups from the catalog, e.g. \"[12,15],[40,41]\"")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string { return FlyingGroupProblem(text).value_or(""); },
            "GROUPS"));
    cmd.add_flag("--endless", endless, "build the endless rounds");
    cmd.add_option("--seed", seed,
                   "seed of the sideways lane placement (default 1: the same lanes every time)");
}
