/*
 * Parses the JSON song list into a DemoPlan and rejects values outside the ranges it checks. Each
 * song is read, checked and then moved into the plan, and uniqueness is tested once the list is
 * complete. Keys read with at() must be present, while value() supplies a default for a missing
 * one.
 */
#include "tools/demo/SongPlan.h"

#include <fstream>
#include <set>
#include <stdexcept>

namespace {

// Splits at the first colon, so "chorus:8" gives the kind "chorus" and 8 bars, while "chorus:0" is
// refused.
SongSection ParseSection(const std::string& text) {
    // "verse:8" -> eight bars of verse
    size_t colon = text.find(':');
    if (colon == std::string::npos) throw std::runtime_error("section without bar count: " + text);
    SongSection section{text.substr(0, colon), std::stoi(text.substr(colon + 1))};
    if (section.bars < 1) throw std::runtime_error("section without bars: " + text);
    return section;
}

} // namespace

DemoPlan DemoPlan::Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    nlohmann::json root = nlohmann::json::parse(in);
    DemoPlan plan;
    plan.ticksPerBeat = root.value("ticksPerBeat", 480);
    plan.contentPath = root.at("contentPath").get<std::string>();
    plan.defaults = root.value("catalogDefaults", nlohmann::json::object());
    plan.localSongRow = root.at("localSongRow");
    // A reference into root, shared by the songs, which pick their scale by name.
    const nlohmann::json& scales = root.at("scales");
    for (const nlohmann::json& item : root.at("songs")) {
        SongPlan song;
        song.id = item.at("id").get<int>();
        song.assetId = item.at("assetId").get<std::string>();
        song.title = item.at("title").get<std::string>();
        song.author = item.at("author").get<std::string>();
        song.seed = item.at("seed").get<uint64_t>();
        song.bpm = item.at("bpm").get<int>();
        song.key = item.at("key").get<int>();
        song.scale = scales.at(item.at("scale").get<std::string>()).get<std::vector<int>>();
        // The chord degrees checked below, 1 to 7, match this number of steps.
        if (song.scale.size() != 7) throw std::runtime_error(song.assetId + ": a scale has seven steps");
        const nlohmann::json& programs = item.at("programs");
        song.leadProgram = programs.at("lead").get<int>();
        song.chordProgram = programs.at("chords").get<int>();
        song.bassProgram = programs.at("bass").get<int>();
        song.arpProgram = programs.at("arp").get<int>();
        song.progressions = item.at("progressions").get<std::map<std::string, std::vector<int>>>();
        for (const nlohmann::json& section : item.at("form"))
            song.form.push_back(ParseSection(section.get<std::string>()));
        // Each kind used in the form needs at least one chord; progressions for unused kinds may
        // stay. contains() comes first because operator[] would insert an empty entry for a
        // missing kind.
        for (const SongSection& section : song.form)
            if (!song.progressions.contains(section.kind) || song.progressions[section.kind].empty())
                throw std::runtime_error(song.assetId + ": no progression for " + section.kind);
        auto require = [&](bool condition, const char* what) {
            if (!condition) throw std::runtime_error(song.assetId + ": " + what);
        };
        // The assetId becomes part of file names and addresses, with .mp3 or .bin appended, so
        // separators and dots are kept out of it.
        require(!song.assetId.empty() && song.assetId.find_first_of("/\\.") == std::string::npos,
                "an assetId is a plain file name without extension");
        require(song.bpm >= 40 && song.bpm <= 300, "a tempo from 40 to 300 beats per minute");
        require(song.key >= 24 && song.key <= 96, "a key from MIDI note 24 to 96");
        for (int program : {song.leadProgram, song.chordProgram, song.bassProgram, song.arpProgram})
            require(program >= 0 && program <= 127, "instrument programs from 0 to 127");
        for (const auto& [kind, degrees] : song.progressions)
            for (int degree : degrees)
                require(degree >= 1 && degree <= 7, "chord degrees from 1 to 7");
        song.flyingRuns = item.value("flyingRuns", false);
        song.minDistance = item.value("minDistance", 0.3);
        // The song's own value wins, then the one at the root of the file, then 0.32.
        song.laneKeeping = item.value("laneKeeping", root.value("laneKeeping", 0.32));
        require(song.minDistance >= 0.1 && song.minDistance <= 2.0, "a least distance from 0.1 to 2 seconds");
        song.songVersion = item.value("songVersion", 1);
        song.binVersion = item.value("binVersion", 1);
        song.catalog = item.value("catalog", nlohmann::json::object());
        plan.songs.push_back(std::move(song));
    }
    std::set<std::string> assetIds;
    std::set<int> ids;
    // insert() returns false in second for a value already present, so of two songs with the same
    // id the later one is named in the error.
    for (const SongPlan& song : plan.songs)
        if (!assetIds.insert(song.assetId).second || !ids.insert(song.id).second)
            throw std::runtime_error(song.assetId + ": id and assetId name one song each");
    return plan;
}
