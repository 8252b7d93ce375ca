#pragma once
// Shared by the run tests: charts written in code, the tuning a song row of the catalogue
// carries, and a fresh runtime on the simulated clock.
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessRun.h"
#include "assets/AssetRegistry.h"
#include "assets/FloatAsset.h"
#include "assets/IntAsset.h"
#include "content/MidiFileWriter.h"
#include "engine/Files.h"
#include "engine/Paths.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "gameplay/ListNoteDataAsset.h"
#include "tests/support/ChartFixtures.h"
#include "tests/support/FreshRuntime.h"

namespace runtest {

// A chart in one note track: notes at the given beats (quarter notes) at a steady tempo.
inline std::vector<uint8_t> ChartAtBeats(const std::vector<double>& beats, double bpm,
                                         const std::vector<double>& lengthsInBeats = {}) {
    MidiFileWriter midi(480);
    midi.AddTrack().Tempo(0, uint32_t(std::lround(60e6 / bpm)));
    MidiFileWriter::Track& chart = midi.AddTrack();
    for (size_t i = 0; i < beats.size(); ++i) {
        const double length = i < lengthsInBeats.size() ? lengthsInBeats[i] : 0.125;
        chart.Note(uint64_t(std::lround(beats[i] * 480)), 96, uint64_t(std::lround(length * 480)));
    }
    return testsupport::EncryptedChart(midi);
}

// Notes every `step` beats.
inline std::vector<double> Every(double step, int count, double first = 2) {
    std::vector<double> beats;
    for (int i = 0; i < count; ++i)
        beats.push_back(first + step * i);
    return beats;
}

// The level's placement: every platform fixed in a lane (no random lanes, no swings), so that
// where a platform stands can be read from the timeline.
inline void FixedLanesOnly() {
    ListNoteDataAsset* t = AssetRegistry::Get<ListNoteDataAsset>("level.notes");
    t->Probability_NoteFixed->Value(1);
    t->Probability_NoteRandom->Value(0);
    t->Probability_NoteMoving->Value(0);
}

// A built-in song as the catalogue plays it: its chart, music, tempo, flying-note groups,
// least platform distance, speed-ups and lane tuning, from resources/tables/songlist.tsv.
struct BuiltInSong {
    std::string assetId;
    int bpm = 0;
    std::string flyingNotes, speedUps;
    float minTimeDistance = 0.3f, amplitude = 1.8f, movingSpeed = 1, probFixed = 0.3f, probMoving = 0,
          probRandom = 0.6f;
    int movingStart = 12;
};

inline std::vector<BuiltInSong> BuiltInSongs() {
    std::vector<BuiltInSong> songs;
    const auto table = engine::Files::ReadAll(engine::Paths::ResourceDir() / "tables" / "songlist.tsv");
    if (!table) return songs;
    std::istringstream lines(*table);
    std::string line;
    std::vector<std::string> header;
    auto split = [](const std::string& text) {
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream in(text);
        while (std::getline(in, cell, '\t'))
            cells.push_back(cell);
        if (!text.empty() && text.back() == '\t') cells.emplace_back();
        return cells;
    };
    while (std::getline(lines, line)) {
        if (header.empty()) {
            header = split(line);
            continue;
        }
        const auto cells = split(line);
        auto at = [&](const char* name) -> std::string {
            for (size_t i = 0; i < header.size() && i < cells.size(); ++i)
                if (header[i] == name) return cells[i];
            return {};
        };
        BuiltInSong song;
        song.assetId = at("assetId");
        if (song.assetId.empty()) continue;
        song.bpm = std::stoi(at("BPM"));
        song.flyingNotes = at("flyingNotes");
        song.speedUps = at("songlistIncreaseSpeed");
        song.minTimeDistance = std::stof(at("songMidiMinTimeDistance"));
        song.amplitude = std::stof(at("pilarMovingAmplitude"));
        song.movingSpeed = std::stof(at("pilarMovingSpeed"));
        song.probFixed = std::stof(at("pilarMovingProbFixed"));
        song.probMoving = std::stof(at("pilarMovingProbMoving"));
        song.probRandom = std::stof(at("pilarMovingProbRandom"));
        song.movingStart = std::stoi(at("songRuntimeMovingTileStart"));
        songs.push_back(song);
    }
    return songs;
}

// "30;0.3;80;0.5": platform index and added speed, in pairs.
inline std::vector<IncreaseSpeedData> SpeedUps(const std::string& text) {
    std::vector<IncreaseSpeedData> table;
    std::istringstream in(text);
    std::string index, add;
    while (std::getline(in, index, ';') && std::getline(in, add, ';'))
        table.push_back({std::stoi(index), std::stof(add)});
    return table;
}

// The options of a run of a shipped chart at `bpm`, with its music or silent (the chart is
// empty when the file is missing).
inline HeadlessRunOptions ShippedSong(const std::string& assetId, int bpm, bool withMusic) {
    HeadlessRunOptions options;
    const auto folder = engine::Paths::ResourceDir() / "content";
    const auto chart = engine::Files::ReadAll(folder / (assetId + ".bin"));
    if (chart) options.chart.assign(chart->begin(), chart->end());
    options.bpm = bpm;
    if (withMusic)
        options.music = (folder / (assetId + ".mp3")).string();
    else
        options.silent = true;
    return options;
}

// The options of a whole run of a built-in song with its catalogue tuning applied.
inline HeadlessRunOptions SongRun(const BuiltInSong& song, bool withMusic) {
    ListNoteDataAsset* t = AssetRegistry::Get<ListNoteDataAsset>("level.notes");
    t->Probability_NoteFixed->Value(song.probFixed);
    t->Probability_NoteRandom->Value(song.probRandom);
    t->Probability_NoteMoving->Value(song.probMoving);
    t->BeginNoteMoving->Value(song.movingStart);
    AssetRegistry::Get<FloatAsset>("pilar.moving.amplitude")->Value(song.amplitude);
    AssetRegistry::Get<FloatAsset>("pilar.moving.speed")->Value(song.movingSpeed);
    HeadlessRunOptions options = ShippedSong(song.assetId, song.bpm, withMusic);
    options.flyingNotes = song.flyingNotes;
    options.minTimeDistance = song.minTimeDistance;
    options.speedUps = SpeedUps(song.speedUps);
    return options;
}

class RunTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        Fresh();
    }
    // Forgets the last run's scene and values (for a test that plays several runs).
    void Fresh() {
        engine::Runtime::Reset();
        engine::Paths::SetDataDir(dataDir);
        engine::Time::UseSimulatedClock(1.0 / 60.0);
        ListNoteDataAsset::listIncreasePercent.clear();
    }
};

} // namespace runtest
