#pragma once
// What the timeline commands share: the song's values from the catalog (tempo, flying-note
// groups), endless mode, and the seed of the lane placement, so that the same command always
// draws the same platforms.
#include <cstdint>
#include <optional>
#include <string>

#include "tools/Command.h"

struct ChartOptions {
    std::string file;
    int bpm = 0;
    bool endless = false;
    std::optional<std::string> flying;
    uint32_t seed = 1;

    void Add(CLI::App& cmd);
};

// Nothing when text is a flying-group list as the catalog writes it ("[12,15],[40,41]", pairs of
// platform indexes; empty for none); otherwise what is wrong with it.
std::optional<std::string> FlyingGroupProblem(const std::string& text);
