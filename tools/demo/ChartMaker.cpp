#include "tools/demo/ChartMaker.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "content/MidiFileWriter.h"

namespace {

// Chosen notes by tick; a candidate fits when it keeps the least distance to its neighbours and
// neither it nor a neighbour is held across the other.
class Selection {
public:
    explicit Selection(uint32_t minTicks) : minTicks(minTicks) {}

    bool TryAdd(const ChartNote& note) {
        auto next = chosen.lower_bound(note.tick);
        if (next != chosen.end() &&
            (next->first - note.tick < minTicks || next->first < note.tick + note.length))
            return false;
        if (next != chosen.begin()) {
            const ChartNote& previous = std::prev(next)->second;
            if (note.tick - previous.tick < minTicks || note.tick < previous.tick + previous.length)
                return false;
        }
        chosen.emplace(note.tick, note);
        return true;
    }
    std::vector<ChartNote> Notes() const {
        std::vector<ChartNote> notes;
        for (const auto& [tick, note] : chosen)
            notes.push_back(note);
        return notes;
    }

private:
    uint32_t minTicks;
    std::map<uint32_t, ChartNote> chosen;
};

// Strongest first; among equals the earlier one.
void SortByPriority(std::vector<ChartNote>& candidates) {
    std::stable_sort(candidates.begin(), candidates.end(), [](const ChartNote& a, const ChartNote& b) {
        if (a.weight != b.weight) return a.weight > b.weight;
        return a.tick < b.tick;
    });
}

uint32_t TicksFor(double seconds, const Arrangement& arrangement) {
    return static_cast<uint32_t>(std::ceil(seconds / arrangement.SecondsPerTick()));
}

// The timeline moves the platform after a long note or a flying group into that note's lane, but
// not the close follower that had already joined the platform's old lane: the follower would
// then sit in another lane less than the lane-keeping limit later. Such followers are dropped.
std::vector<ChartNote> KeepLanesAfterHandOvers(std::vector<ChartNote> notes, uint32_t laneKeepingTicks) {
    auto handsOver = [](const ChartNote& note) {
        return note.length > Chart::ShortTicks || note.flyingRun >= 0;
    };
    for (size_t i = 1; i + 1 < notes.size(); ++i) {
        const ChartNote& note = notes[i];
        if (!handsOver(notes[i - 1]) || note.length > Chart::ShortTicks || note.flyingRun >= 0) continue;
        while (i + 1 < notes.size() && notes[i + 1].flyingRun < 0 &&
               notes[i + 1].tick - note.tick < laneKeepingTicks)
            notes.erase(notes.begin() + static_cast<long>(i) + 1);
    }
    return notes;
}

} // namespace

std::string Chart::FlyingNotesText() const {
    std::string text;
    for (const auto& [first, last] : flyingGroups) {
        if (!text.empty()) text += ",";
        text += "[" + std::to_string(first) + "," + std::to_string(last) + "]";
    }
    return text;
}

Chart ChartMaker::Make(const Arrangement& arrangement, const SongPlan& song) {
    // A melody note and a drum hit at the same tick are one moment: the stronger one names it.
    std::map<uint32_t, ChartNote> moments;
    uint32_t longTicks = static_cast<uint32_t>(3 * arrangement.ticksPerBeat / 2);
    for (const FeltMoment& moment : arrangement.moments) {
        ChartNote note{moment.tick, moment.heldTicks >= longTicks ? moment.heldTicks : Chart::ShortTicks,
                       static_cast<uint8_t>(Chart::AdvancedLowest + moment.degree % 7), moment.weight,
                       moment.flyingRun};
        if (moment.flyingRun >= 0) note.weight += 100; // a flying group is laid first, whole
        auto [it, added] = moments.emplace(moment.tick, note);
        if (!added && note.weight > it->second.weight) it->second = note;
    }
    std::vector<ChartNote> candidates;
    for (const auto& [tick, note] : moments)
        candidates.push_back(note);
    SortByPriority(candidates);

    // The margin keeps float rounding in the game's distance check from dropping a platform.
    Selection advanced(TicksFor(song.minDistance + 0.005, arrangement));
    for (const ChartNote& note : candidates)
        advanced.TryAdd(note);
    Chart chart;
    chart.advanced =
        KeepLanesAfterHandOvers(advanced.Notes(), TicksFor(song.laneKeeping + 0.005, arrangement));

    uint32_t beat = static_cast<uint32_t>(arrangement.ticksPerBeat);
    Selection easy(std::max(TicksFor(2 * song.minDistance + 0.005, arrangement), beat));
    std::vector<ChartNote> easyCandidates;
    for (ChartNote note : chart.advanced) {
        if (note.tick % beat != 0 && note.length <= Chart::ShortTicks) continue;
        note.pitch = static_cast<uint8_t>(Chart::EasyLowest + (note.pitch - Chart::AdvancedLowest) % 5);
        note.weight = (note.flyingRun >= 0 ? note.weight - 100 : note.weight) +
                      (note.length > Chart::ShortTicks ? 10 : 0);
        note.flyingRun = -1;
        easyCandidates.push_back(note);
    }
    SortByPriority(easyCandidates);
    for (const ChartNote& note : easyCandidates)
        easy.TryAdd(note);
    chart.easy = easy.Notes();

    // Platform 0 is the start platform, so chart note i stands on platform i + 1.
    for (size_t i = 0; i < chart.advanced.size(); ++i) {
        int run = chart.advanced[i].flyingRun;
        if (run < 0) continue;
        size_t last = i;
        while (last + 1 < chart.advanced.size() && chart.advanced[last + 1].flyingRun == run)
            ++last;
        chart.flyingGroups.emplace_back(static_cast<int>(i + 1), static_cast<int>(last + 1));
        i = last;
    }
    return chart;
}

std::vector<uint8_t> ChartMaker::ChartMidi(const Arrangement& arrangement, const Chart& chart,
                                           const std::string& title) {
    MidiFileWriter midi(static_cast<uint16_t>(arrangement.ticksPerBeat));
    MidiFileWriter::Track& tempo = midi.AddTrack();
    tempo.TrackName(0, title.substr(0, 100));
    tempo.Tempo(0, MicrosecondsPerBeat(arrangement.bpm));
    tempo.TimeSignature(0, 4, 2);
    // AddTrack may move earlier tracks, so each one is filled before the next is added.
    for (const std::vector<ChartNote>* band : {&chart.advanced, &chart.easy}) {
        MidiFileWriter::Track& track = midi.AddTrack();
        track.TrackName(0, band == &chart.advanced ? "Advanced" : "Easy");
        for (const ChartNote& note : *band)
            track.Note(note.tick, note.pitch, note.length, 100);
    }
    return midi.Bytes();
}
