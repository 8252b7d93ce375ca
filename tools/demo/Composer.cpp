/*
 * Composes a demo song from a plan: backing and melody as notes, plus the moments ChartMaker turns
 * into platforms. Compose builds one SongWriter and calls Write once; for each section Write lays
 * drums, bass, chords and arpeggio bar by bar, then the melody over the whole section. The parts
 * share one random generator seeded by the plan, so an added, removed or reordered draw changes
 * what is drawn after it. The melody position, bass figure and run counter also carry over from
 * section to section.
 */
#include "tools/demo/Composer.h"

#include <algorithm>
#include <cmath>

#include "tools/demo/DemoRandom.h"

namespace {

// General MIDI drum kit notes.
constexpr uint8_t Kick = 36, Snare = 38, ClosedHat = 42, OpenHat = 46, Crash = 49, Ride = 51, LowTom = 45,
                  MidTom = 47, HighTom = 50;
// The first four double as indexes into arrangement.programs; the drum channel has no program
// entry.
constexpr uint8_t LeadChannel = 0, ChordChannel = 1, BassChannel = 2, ArpChannel = 3, DrumChannel = 9;

// Rhythms of one bar of melody in eighth notes; a negative length is a rest.
const std::vector<std::vector<int>> CalmBars = {{4, 4}, {6, 2}, {2, 6}, {3, 1, 4}, {4, 2, 2}};
// In each rhythm table the lengths of a bar, rests counted as positive, add up to 8 eighths: {-1,
// 1, 2, 2, 2} is 1+1+2+2+2. LeadBar does not check this, and a longer bar would run into the next
// one.
const std::vector<std::vector<int>> MediumBars = {{2, 2, 2, 2},    {2, 1, 1, 2, 2},  {3, 1, 2, 2},
                                                  {2, 2, 1, 1, 2}, {-1, 1, 2, 2, 2}, {2, -1, 1, 2, 2},
                                                  {3, 3, 2}};
const std::vector<std::vector<int>> BusyBars = {{1, 1, 2, 1, 1, 2}, {2, 1, 1, 1, 1, 2}, {1, 1, 1, 1, 2, 2},
                                                {3, 1, 1, 1, 2},    {2, 2, 1, 1, 1, 1}, {-1, 1, 1, 1, 2, 2}};
// Last bar of a phrase: ends on a held note.
const std::vector<std::vector<int>> CadenceBars = {{2, 6}, {1, 1, 6}, {2, 2, 4}, {8}, {3, 5}};

// Both vectors have the same length. A rest has a step too, which is never applied, and the first
// step is not used.
struct Motif {
    std::vector<int> rhythm;
    std::vector<int> steps; // melodic step before each note, in scale steps
};

class SongWriter {
public:
    // Keeps a reference to the plan, which must outlive the writer. bar is computed from beat, so
    // beat must stay declared before it.
    SongWriter(const SongPlan& song, int ticksPerBeat)
        : song(song), rng(song.seed), beat(static_cast<uint32_t>(ticksPerBeat)), bar(4 * beat) {
        arrangement.ticksPerBeat = ticksPerBeat;
        arrangement.bpm = song.bpm;
        // The order must match the channel constants: lead 0, chords 1, bass 2, arpeggio 3.
        arrangement.programs = {
            static_cast<uint8_t>(song.leadProgram), static_cast<uint8_t>(song.chordProgram),
            static_cast<uint8_t>(song.bassProgram), static_cast<uint8_t>(song.arpProgram)};
        runStep = Composer::RunStepTicks(song, ticksPerBeat);
    }

    Arrangement Write() {
        uint32_t cursor = 0;
        for (size_t s = 0; s < song.form.size(); ++s) {
            const SongSection& section = song.form[s];
            // at() throws when the plan has no progression for this kind; the list must also not
            // be empty, because its size is the divisor below.
            const std::vector<int>& progression = song.progressions.at(section.kind);
            bool lastSection = s + 1 == song.form.size();
            for (int b = 0; b < section.bars; ++b) {
                // The progression repeats through the section: with four chords, bar 5 (b = 4)
                // starts again at the first.
                int degree = progression[static_cast<size_t>(b) % progression.size()];
                uint32_t start = cursor + static_cast<uint32_t>(b) * bar;
                bool lastBar = b + 1 == section.bars;
                Drums(section.kind, start, b, lastBar, lastSection);
                Bass(section.kind, degree, start, lastSection && lastBar);
                Chords(section.kind, degree, start);
                if (section.kind == "chorus" || section.kind == "bridge") Arpeggio(degree, start);
            }
            // The melody is added after all the backing of its section, so the notes are out of
            // time order until the sort below.
            Lead(section, cursor, lastSection);
            cursor += static_cast<uint32_t>(section.bars) * bar;
        }
        for (const ArrangedNote& note : arrangement.notes)
            arrangement.endTick = std::max(arrangement.endTick, note.tick + note.length);
        // Being stable, the sort keeps notes of the same tick in the order they were added, so the
        // result stays repeatable.
        std::stable_sort(arrangement.notes.begin(), arrangement.notes.end(),
                         [](const ArrangedNote& a, const ArrangedNote& b) { return a.tick < b.tick; });
        std::stable_sort(arrangement.moments.begin(), arrangement.moments.end(),
                         [](const FeltMoment& a, const FeltMoment& b) { return a.tick < b.tick; });
        // Moves the member out instead of copying it, which leaves the writer spent: Write is for
        // one call.
        return std::move(arrangement);
    }

private:
    // Pitch of a scale step counted from the tonic (7 steps to the octave).
    int StepPitch(int step) const {
        // Rounds down where plain division would round towards zero. Step -1 gives octave -1 and
        // index 6, step -7 gives octave -1 and index 0, so the index stays within 0 to 6. The
        // scale needs seven entries.
        int octave = step >= 0 ? step / 7 : -((-step + 6) / 7);
        int index = step - octave * 7;
        return song.key + 12 * octave + song.scale[static_cast<size_t>(index)];
    }
    // Degrees count from 1 and steps from 0: degree 1 gives steps 0, 2, 4 and degree 5 gives 4, 6,
    // 8.
    std::vector<int> ChordSteps(int degree) const { return {degree - 1, degree + 1, degree + 3}; }

    // Each call draws from the generator. The lower bound is 1 because a MIDI note-on with
    // velocity 0 means note off.
    uint8_t Velocity(int base, int spread) {
        return static_cast<uint8_t>(std::clamp(base + rng.Range(-spread, spread), 1, 127));
    }
    void Play(uint32_t tick, uint32_t length, uint8_t channel, int pitch, uint8_t velocity) {
        arrangement.notes.push_back(
            {tick, length, channel, static_cast<uint8_t>(std::clamp(pitch, 0, 127)), velocity});
    }
    void Hit(uint32_t tick, uint8_t drum, int baseVelocity, int weight) {
        Play(tick, beat / 4, DrumChannel, drum, Velocity(baseVelocity, 6));
        // Weight 0 means the hit is heard but offers no platform. Held time 0 makes it a short
        // note in the chart.
        if (weight > 0) arrangement.moments.push_back({tick, 0, 0, weight, -1});
    }

    // Kicks, snares and toms go through Hit and may become platforms; hats, ride and crash go
    // through Play and cannot. Weights here stay at 3 or below, under the 4 to 6 of melody notes,
    // so at a shared tick the melody wins in ChartMaker. A kind not named below plays as an outro.
    void Drums(const std::string& kind, uint32_t start, int barIndex, bool lastBar, bool lastSection) {
        uint32_t eighth = beat / 2;
        if (kind == "intro") {
            for (int e = 0; e < 8; ++e)
                Play(start + e * eighth, eighth / 2, DrumChannel, ClosedHat, Velocity(52, 5));
            Hit(start, Kick, 100, 3);
            if (barIndex % 2 == 1) Hit(start + 2 * beat, Kick, 92, 2);
            // A snare roll over the second half of the bar, base velocity rising 94, 100, 106,
            // 112; only the two hits on the beat offer platforms.
            if (lastBar)
                for (int e = 4; e < 8; ++e)
                    Hit(start + e * eighth, Snare, 70 + 6 * e, e % 2 == 0 ? 2 : 0);
        } else if (kind == "verse") {
            for (int e = 0; e < 8; ++e)
                Play(start + e * eighth, eighth / 2, DrumChannel, ClosedHat, Velocity(e % 2 ? 48 : 62, 5));
            Hit(start, Kick, 104, 3);
            Hit(start + 2 * beat, Kick, 98, 2);
            // An extra kick in some bars, weighted lowest so that it gives way first to a close
            // neighbour.
            if (rng.Chance(0.4)) Hit(start + 2 * beat + eighth, Kick, 84, 1);
            Hit(start + beat, Snare, 96, 2);
            if (lastBar) {
                Hit(start + 3 * beat, Snare, 100, 2);
                Hit(start + 3 * beat + eighth, MidTom, 96, 1);
            } else {
                Hit(start + 3 * beat, Snare, 96, 2);
            }
        } else if (kind == "chorus") {
            if (barIndex == 0) Play(start, 2 * beat, DrumChannel, Crash, Velocity(78, 4));
            for (int q = 0; q < 4; ++q) {
                Hit(start + q * beat, Kick, q == 0 ? 110 : 100, q == 0 ? 3 : 2);
                Play(start + q * beat + eighth, eighth, DrumChannel, OpenHat, Velocity(58, 5));
            }
            Hit(start + beat, Snare, 104, 2);
            // With flying runs the melody's run takes the chorus's last bar, so the tom fill is
            // left out and the plain snare stays.
            if (lastBar && !song.flyingRuns) {
                Hit(start + 3 * beat, HighTom, 100, 2);
                Hit(start + 3 * beat + eighth, LowTom, 100, 1);
            } else {
                Hit(start + 3 * beat, Snare, 104, 2);
            }
        } else if (kind == "bridge") {
            for (int q = 0; q < 4; ++q)
                Play(start + q * beat, beat / 2, DrumChannel, Ride, Velocity(56, 5));
            Hit(start, Kick, 92, 2);
            // The same kind of roll as in the intro, softer and rising 66, 74, 82, 90, with weaker
            // moments.
            if (lastBar)
                for (int e = 4; e < 8; ++e)
                    Hit(start + e * eighth, Snare, 66 + 8 * (e - 4), e % 2 == 0 ? 1 : 0);
        } else { // outro
            if (barIndex == 0 || (lastSection && lastBar))
                Play(start, 4 * beat, DrumChannel, Crash, Velocity(90, 4));
            Hit(start, Kick, 100, 3);
            // The last bar leaves out the second kick and the hats, so the crash and the first
            // kick ring alone.
            if (!lastBar) {
                Hit(start + 2 * beat, Kick, 90, 2);
                for (int q = 0; q < 4; ++q)
                    Play(start + q * beat, beat / 2, DrumChannel, ClosedHat, Velocity(50, 4));
            }
        }
    }

    void Bass(const std::string& kind, int degree, uint32_t start, bool finalBar) {
        int root = StepPitch(degree - 1) - 24;
        // Raises the root by whole octaves, which keeps its place in the chord: a scale pitch of
        // 48 becomes 24, then 36.
        while (root < 28)
            root += 12;
        uint32_t eighth = beat / 2;
        if (kind == "intro" || kind == "bridge" || kind == "outro" || finalBar) {
            // The final bar sounds for its full length; other long notes stop half an eighth
            // early, leaving a gap before the next bar.
            Play(start, finalBar ? 4 * beat : 4 * beat - eighth / 2, BassChannel, root, Velocity(88, 4));
            return;
        }
        // Eighth-note figures: 0 root, 7 fifth, 12 octave, -1 rest.
        static const std::vector<std::vector<int>> figures = {{0, -1, 0, 7, 0, -1, 12, 7},
                                                              {0, 0, 7, 0, 12, 0, 7, 0},
                                                              {0, -1, 0, -1, 7, -1, 12, 0},
                                                              {0, 12, 0, 12, 7, 12, 0, 7}};
        // Drawn once, at the first verse or chorus bar, and kept for the song; -1 means not drawn
        // yet. A chorus takes the figure after it, wrapping from 3 to 0.
        if (bassFigure < 0) bassFigure = rng.Range(0, static_cast<int>(figures.size()) - 1);
        const std::vector<int>& figure =
            figures[static_cast<size_t>(bassFigure + (kind == "chorus" ? 1 : 0)) % figures.size()];
        for (int e = 0; e < 8; ++e)
            if (figure[static_cast<size_t>(e)] >= 0)
                Play(start + e * eighth, eighth * 4 / 5, BassChannel, root + figure[static_cast<size_t>(e)],
                     Velocity(e % 2 ? 80 : 94, 4));
    }

    void Chords(const std::string& kind, int degree, uint32_t start) {
        int velocity = kind == "chorus" ? 66 : kind == "bridge" ? 70 : 58;
        for (int step : ChordSteps(degree)) {
            int pitch = StepPitch(step) - 12;
            // Stops an eighth of a beat before the bar ends, so a pitch shared with the next chord
            // ends before it is struck again.
            Play(start, 4 * beat - beat / 8, ChordChannel, pitch, Velocity(velocity, 3));
        }
    }

    void Arpeggio(int degree, uint32_t start) {
        // Sixteenths at slow tempos, eighths otherwise: keep the arpeggio a texture, not a rhythm.
        uint32_t step = song.bpm < 100 ? beat / 4 : beat / 2;
        std::vector<int> steps = ChordSteps(degree);
        // The chord's root one octave up, as degree - 1 + 7; it makes a cycle of four notes.
        steps.push_back(degree + 6);
        // 16 notes a bar below 100 bpm, otherwise 8, so the four-note cycle fits a whole number of
        // times.
        int count = static_cast<int>(4 * beat / step);
        for (int i = 0; i < count; ++i)
            Play(start + i * step, step, ArpChannel,
                 StepPitch(steps[static_cast<size_t>(i) % steps.size()]) + 12,
                 Velocity(i % 4 == 0 ? 54 : 44, 3));
    }

    Motif NewMotif(const std::vector<std::vector<int>>& bars) {
        Motif motif{rng.Pick(bars), {}};
        // The first step is a fixed 0 without a draw, because LeadBar takes the first note from
        // the chord.
        for (size_t i = 0; i < motif.rhythm.size(); ++i)
            motif.steps.push_back(i == 0 ? 0 : rng.Pick(std::vector<int>{-2, -1, -1, 1, 1, 2, 3}));
        return motif;
    }

    // Plays one bar of melody; the first note lands on the chord tone nearest the current step.
    void LeadBar(const Motif& motif, uint32_t start, int degree, int low, int high, int runId) {
        uint32_t eighth = beat / 2;
        uint32_t position = 0;
        std::vector<int> chord = ChordSteps(degree);
        for (size_t i = 0; i < motif.rhythm.size(); ++i) {
            int length = motif.rhythm[i];
            uint32_t span = static_cast<uint32_t>(std::abs(length)) * eighth;
            if (length > 0) {
                // Applies only when the bar opens with a note. After an opening rest, the first
                // note heard moves by its step from where the melody stood.
                if (i == 0) {
                    // Tries each chord tone in five octaves and keeps the nearest one inside low
                    // to high; on a tie the first found stays. From step 0 in range 0 to 9, degree
                    // 5 offers 4, 6, 8 and also 8 - 7 = 1, so 1 wins.
                    int best = leadStep, bestDistance = 100;
                    for (int c : chord)
                        for (int octave = -14; octave <= 14; octave += 7) {
                            int candidate = c + octave;
                            if (candidate < low || candidate > high) continue;
                            if (std::abs(candidate - leadStep) < bestDistance)
                                bestDistance = std::abs(candidate - leadStep), best = candidate;
                        }
                    leadStep = best;
                } else {
                    int next = leadStep + motif.steps[i];
                    if (next > high || next < low)
                        next = leadStep - motif.steps[i]; // turn back at the range's edge
                    // Turning back is not enough when the melody enters from another section's
                    // range: from 2 into a chorus (4 to 13), step 1 gives 3, turns back to 1 and
                    // is clamped to 4.
                    leadStep = std::clamp(next, low, high);
                }
                // Held means three eighths or more. At 480 ticks a beat, a span of 4 eighths
                // sounds 960 - 60 = 900 ticks, while one of 2 eighths sounds 480 * 7 / 8 = 420.
                bool held = span >= 3 * beat / 2;
                uint32_t sounding = held ? span - eighth / 4 : span * 7 / 8;
                uint32_t tick = start + position;
                bool onBeat = position % beat == 0;
                Play(tick, sounding, LeadChannel, StepPitch(leadStep), Velocity(onBeat ? 112 : 104, 4));
                arrangement.moments.push_back(
                    {tick, sounding, ((leadStep % 7) + 7) % 7, onBeat ? 5 : 4, runId});
            }
            // Rests advance the position too, so later notes stay on the grid.
            position += span;
        }
    }

    // A bar that rises step by step to the bar's end; the chart flies over it.
    void RunBar(uint32_t start, int degree, int low, int high) {
        // Each run gets its own id, by which ChartMaker gathers its notes into one flying group.
        int runId = nextRun++;
        // A step of an eighth gives 8 notes, a beat gives 4 and two beats give 2.
        uint32_t notes = 4 * beat / runStep;
        uint32_t first = 0;
        if (notes > 4) { // eighths: hold the first half, run through the second
            Motif held{{4}, {0}};
            // Passes -1 because the held note comes before the run and must not join its group.
            LeadBar(held, start, degree, low, high, -1);
            first = 2 * beat;
            notes = 4;
        }
        // Leaves room for the whole climb: in a chorus (high 13) with 4 notes, a start at 12 drops
        // to 9 and the run plays 10, 11, 12, 13.
        leadStep = std::clamp(leadStep, low, high - static_cast<int>(notes));
        for (uint32_t i = 0; i < notes; ++i) {
            uint32_t tick = start + first + i * runStep;
            ++leadStep;
            Play(tick, runStep * 7 / 8, LeadChannel, StepPitch(leadStep), Velocity(110, 3));
            arrangement.moments.push_back({tick, runStep * 7 / 8, ((leadStep % 7) + 7) % 7, 6, runId});
        }
    }

    void Lead(const SongSection& section, uint32_t start, bool lastSection) {
        const std::vector<int>& progression = song.progressions.at(section.kind);
        auto degreeAt = [&](int b) { return progression[static_cast<size_t>(b) % progression.size()]; };
        if (section.kind == "intro") return; // the drums carry the intro
        int low = 0, high = 9;
        const std::vector<std::vector<int>>* bars = &MediumBars;
        if (section.kind == "chorus") low = 4, high = 13, bars = &BusyBars;
        if (section.kind == "bridge" || section.kind == "outro") low = 2, high = 11, bars = &CalmBars;
        // Two motifs serve the whole section: each group of four bars goes a, a, b, then a fresh
        // cadence. Only the rhythm and steps repeat; the pitches follow each bar's chord.
        Motif a = NewMotif(*bars), b = NewMotif(*bars);
        for (int barIndex = 0; barIndex < section.bars; ++barIndex) {
            uint32_t barStart = start + static_cast<uint32_t>(barIndex) * bar;
            bool sectionEnd = barIndex + 1 == section.bars;
            // Tested before the run, so a song that ends on a chorus closes on the held tonic
            // instead of a flying run.
            if (lastSection && sectionEnd) {
                leadStep = 7; // home: the tonic, held through the last bar
                Play(barStart, 4 * beat, LeadChannel, StepPitch(leadStep), 110);
                arrangement.moments.push_back({barStart, 4 * beat, 0, 6, -1});
            } else if (sectionEnd && section.kind == "chorus" && song.flyingRuns) {
                RunBar(barStart, degreeAt(barIndex), low, high);
            } else if (barIndex % 4 == 3 || sectionEnd) {
                LeadBar(NewMotif(CadenceBars), barStart, degreeAt(barIndex), low, high, -1);
            } else {
                LeadBar(barIndex % 4 == 2 ? b : a, barStart, degreeAt(barIndex), low, high, -1);
            }
        }
    }

    const SongPlan& song;
    DemoRandom rng;
    uint32_t beat, bar, runStep = 0;
    Arrangement arrangement;
    // Scale step of the last melody note, kept between bars and sections so that each bar
    // continues near where the previous one ended.
    int leadStep = 4;
    int bassFigure = -1;
    int nextRun = 0;
};

} // namespace

uint32_t Composer::RunStepTicks(const SongPlan& song, int ticksPerBeat) {
    // A small margin above the least distance keeps float rounding from dropping a platform.
    double secondsPerBeat = 60.0 / song.bpm;
    // Takes the shorter step that keeps the distance. At 120 bpm with a least distance of 0.3 s,
    // an eighth lasts 0.25 s and fails against 0.31, while a beat lasts 0.5 s and is returned. The
    // 0.01 margin is wider than the 0.005 ChartMaker adds, so the run's own spacing passes its
    // check.
    for (uint32_t step : {static_cast<uint32_t>(ticksPerBeat / 2), static_cast<uint32_t>(ticksPerBeat)})
        if (secondsPerBeat * step / ticksPerBeat >= song.minDistance + 0.01) return step;
    // Two beats is the fallback for slow spacing, returned without a distance test; it leaves a
    // run of two notes in a bar.
    return static_cast<uint32_t>(2 * ticksPerBeat);
}

Arrangement Composer::Compose(const SongPlan& song, int ticksPerBeat) {
    return SongWriter(song, ticksPerBeat).Write();
}
