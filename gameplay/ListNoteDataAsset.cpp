/*
 * Turns a song's notes, taken from an encrypted chart, an imported beat list or a MIDI file, into
 * the ordered platform list that is this asset's value. Each source is reduced to plain timed
 * notes and handed to Build, which runs Preprocess and then stores the list. Preprocess works in a
 * fixed order: note times, platforms, track distances, extra rounds, flying marks, lanes, since
 * each step reads what the earlier ones left. The timing results wait in BuildOutputs until the
 * steps that can throw are over. Lane and movement draws share one generator, so adding or
 * dropping a draw changes every seeded run.
 */
#include "gameplay/ListNoteDataAsset.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "assets/AssetRegistry.h"
#include "audio/Ruvo_Midi.h"
#include "content/NoteGeneration.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

// Steps are in ascending noteIndex, the order GetScaleAtRound relies on. With these, index 29 adds
// nothing, index 30 adds 0.3 and index 90 or more adds 1.0.
std::vector<IncreaseSpeedData> ListNoteDataAsset::DefaultIncreasePercent() {
    return {{30, 0.3f}, {60, 0.7f}, {90, 1.0f}};
}

std::vector<IncreaseSpeedData> ListNoteDataAsset::listIncreasePercent =
    ListNoteDataAsset::DefaultIncreasePercent();

namespace {

// The table is static and can be replaced while running, so without this hook a replacement would
// outlive a runtime reset.
engine::ResetHook resetIncreasePercent([] {
    ListNoteDataAsset::listIncreasePercent = ListNoteDataAsset::DefaultIncreasePercent();
});

std::string Number(float value) {
    return Ruvo_Helper::NumberText(value);
}

// K is deduced from the pointer being filled, so each field asks the registry for exactly the
// asset type it can hold.
template <class K> void Resolve(const nlohmann::json& entry, const char* key, K*& field) {
    field = AssetRegistry::Reference<K>(entry, key);
}

// Every maximal run of decimal digits, in order; anything else separates numbers.
std::vector<int64_t> NumbersIn(std::string_view text) {
    std::vector<int64_t> numbers;
    bool inNumber = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            // The first digit after a separator opens a new number, so "3-12" yields 3 and 12. A
            // minus sign is a separator like any other character, hence no result is negative.
            if (!inNumber) numbers.push_back(0);
            inNumber = true;
            int64_t& n = numbers.back();
            // Above 214748363 one more digit could pass INT32_MAX, so the number sticks there, and
            // further digits keep it there. ApplyFlyingNotes then rejects it as past the last
            // platform.
            n = n > (INT32_MAX - 9) / 10 ? INT32_MAX : n * 10 + (c - '0'); // saturates: past any list
        } else {
            inNumber = false;
        }
    }
    return numbers;
}

// Output assets are optional: a null one is skipped and the rest of the build goes on.
template <class A> void Write(A* asset, typename A::ValueType value) {
    if (asset) asset->Value(value);
}

} // namespace

void ListNoteDataAsset::LoadAuthoring(const nlohmann::json& entry) {
    AssetT::LoadAuthoring(entry);
    Resolve(entry, "abOption", abOption);
    Resolve(entry, "StartStraightPilarCount", StartStraightPilarCount);
    ReadAuthoring(entry, "IntroNoteCount", IntroNoteCount);
    ReadAuthoring(entry, "MidiOffset", MidiOffset);
    ReadAuthoring(entry, "MinTimeDistance", MinTimeDistance);
    ReadAuthoring(entry, "EnableLongNotes", EnableLongNotes);
    Resolve(entry, "EnableEndlessMode", EnableEndlessMode);
    Resolve(entry, "timeDelayBetweentRound", timeDelayBetweentRound);
    Resolve(entry, "BeginNoteMoving", BeginNoteMoving);
    Resolve(entry, "Probability_NoteFixed", Probability_NoteFixed);
    Resolve(entry, "Probability_NoteRandom", Probability_NoteRandom);
    Resolve(entry, "Probability_NoteMoving", Probability_NoteMoving);
    Resolve(entry, "timeDurationLimit", timeDurationLimit);
    Resolve(entry, "flyingNotesConfig", flyingNotesConfig);
    Resolve(entry, "BeatPerMinutes", BeatPerMinutes);
    Resolve(entry, "FirstNoteIndex", FirstNoteIndex);
    Resolve(entry, "EndNoteIndex", EndNoteIndex);
    Resolve(entry, "FirstNoteTime", FirstNoteTime);
    Resolve(entry, "EndNoteTime", EndNoteTime);
    Resolve(entry, "BeatDuration", BeatDuration);
    Resolve(entry, "MusicDelay", MusicDelay);
}

// Keeps the content and tempo for Refresh before anything is parsed, so they are already replaced
// if loading then fails, while the timeline itself changes only in Build.
void ListNoteDataAsset::RefreshData(std::span<const uint8_t> contentBytes, int32_t tempo) {
    if (contentBytes.empty()) {
        engine::Log::Warning("Data bytes is null!");
        return;
    }
    // Assigning a vector from its own storage is undefined, so the copy is skipped when the span
    // views the stored bytes themselves.
    if (contentBytes.data() != bytes.data()) bytes.assign(contentBytes.begin(), contentBytes.end());
    // A zero or negative tempo leaves the last positive one in force; the build below uses bpm,
    // not the argument.
    if (tempo > 0) bpm = tempo;
    std::vector<NoteData> notes;
    bool failed = false;
    // Both callbacks write to locals that are read straight after the call, so this relies on them
    // running before LoadFileContent returns.
    auto onNotes = [&](std::vector<NoteData> result) { notes = std::move(result); };
    auto onError = [&](const std::string& message) {
        engine::Log::Warning("Error:" + message);
        failed = true;
    };
    // The hard band first; a chart that has none falls back to the easy one.
    NoteGeneration::LoadFileContent(contentBytes, Difficulty::Advanced, onNotes, onError);
    if (failed) return;
    if (notes.empty()) {
        NoteGeneration::LoadFileContent(contentBytes, Difficulty::Easy, onNotes, onError);
        if (failed) return;
    }
    Build(std::move(notes), bpm);
}

// Reduces the beat list to notes that carry only a time, so everything else about them keeps its
// default. The stored bytes and bpm are not touched.
bool ListNoteDataAsset::RefreshData(const LocalSongData* v, int32_t tempo) {
    if (v == nullptr || !v->data || !v->BeatInfo()) return false;
    std::vector<NoteData> raw;
    raw.reserve(v->data->size() + 1);
    // The first beat leads the chart once: a beat list that begins with it (every import does)
    // does not get it a second time.
    const float firstBeat = v->BeatInfo()->firstBeat;
    // The tolerance absorbs float differences: a first beat of 1.5 and a list starting at 1.5004
    // count as the same beat. An empty list still yields one note, the first beat.
    if (v->data->empty() || std::fabs(v->data->front() - firstBeat) > 0.001f) {
        NoteData first;
        first.timeAppear = firstBeat;
        raw.push_back(first);
    }
    for (float beat : *v->data) {
        NoteData note;
        note.timeAppear = beat;
        raw.push_back(note);
    }
    Build(std::move(raw), tempo);
    return true;
}

// Works from a copy because RefreshData assigns to bytes while reading its argument; the argument
// must not live in the vector being rewritten.
void ListNoteDataAsset::Refresh() {
    const std::vector<uint8_t> stored = bytes;
    RefreshData(stored, bpm);
}

// The value is set only after Preprocess returns, so an exception keeps the old timeline, and by
// the time the new list is stored the timing assets already hold its values. An empty result does
// replace the old list.
void ListNoteDataAsset::Build(std::vector<NoteData> raw, int32_t tempo) {
    ListNoteData2 value;
    value.list = Preprocess(std::move(raw), tempo);
    Value(std::move(value));
}

std::vector<NoteData2> ListNoteDataAsset::Preprocess(std::vector<NoteData> raw, int32_t tempo) {
    // The timing outputs are written once the build can no longer fail, so that an aborted build
    // leaves them in step with the timeline it keeps.
    BuildOutputs out;
    out.beatDuration = BeatDurationFor(tempo);
    // Without notes only the beat duration is written; both flags in out are still false, so the
    // other timing assets keep their values.
    if (raw.empty()) {
        engine::Log::Warning("raw is null or empty!");
        WriteOutputs(out);
        return {};
    }
    ShiftByMidiOffset(raw);
    // A chart that ends in a long note gets a plain note at its tail, so there is a platform to
    // land on: a long note at 10 s lasting 2 s adds one at 12 s. It has to come before the intro
    // delay, which must move both alike.
    if (raw.back().type == NoteDataType::Multi) {
        NoteData end;
        end.timeAppear = raw.back().timeAppear + raw.back().duration;
        raw.push_back(end);
    }
    const float intro = DelayMusicForIntro(raw, out);

    const int32_t straightCount = ValueOf(StartStraightPilarCount);
    // A straight start that swallows the whole chart gives an empty list, though the beat duration
    // and music delay are still written. Comparing as int64_t keeps a negative count from turning
    // into a huge unsigned one.
    if (int64_t(straightCount) >= int64_t(raw.size())) {
        WriteOutputs(out);
        return {};
    }
    std::vector<NoteData2> result = PlacePlatforms(raw, straightCount);
    // Index 0 is the start platform, so the first chart note is at 1.
    out.firstNoteIndex = 1;
    out.firstNoteTime = intro;
    out.notes = true;
    // Taken before trailing platforms or further rounds are appended, so it marks the last charted
    // platform of round 1.
    const int32_t endIndex = int32_t(result.size()) - 1;
    out.endNoteIndex = endIndex;
    // This reference is valid only until the next append, which may move the vector's storage;
    // read what is needed from it before then.
    const NoteData2& end = result[size_t(endIndex)];
    // The list can still end in a long note when the tail note added above was dropped for lying
    // too close; the song then ends with that note's tail.
    out.endNoteTime = end.isMulti() ? end.endTime() : end.timeAppear;

    const bool endless = ValueOf(EnableEndlessMode);
    if (!endless) AddTrailingPlatforms(result, out.endNoteTime);
    float preDuration = 0;
    // Durations of 0, 2 and 0 give running sums of 0, 0 and 2. Copies made for later rounds carry
    // their round 1 sum.
    for (NoteData2& platform : result) {
        platform.totalPreDuration = preDuration;
        preDuration += platform.duration;
    }
    // Distances and moving types must be ready before the rounds are added: a copy takes its
    // moving type from round 1 and chains its distance to the platform before it.
    InitNoteZ(result, false);
    if (endless) AddEndlessRounds(result, size_t(endIndex) + 1, out.endNoteTime);
    // Group indices address the finished list, rounds included. This has to precede the lane pass,
    // which reads the flying marks, and WriteOutputs, because it may throw.
    ApplyFlyingNotes(result);
    KeepLanesOutOfGroups(result);
    WriteOutputs(out);
    return result;
}

void ListNoteDataAsset::WriteOutputs(const BuildOutputs& out) {
    Write(BeatDuration, out.beatDuration);
    if (out.timing) Write(MusicDelay, out.musicDelay);
    if (!out.notes) return;
    Write(FirstNoteIndex, out.firstNoteIndex);
    Write(FirstNoteTime, out.firstNoteTime);
    Write(EndNoteIndex, out.endNoteIndex);
    Write(EndNoteTime, out.endNoteTime);
}

// Stores a positive tempo in the asset and then reads the asset back, so a call without a tempo
// uses the one already there. A tempo of 120 gives 0.5 seconds a beat.
float ListNoteDataAsset::BeatDurationFor(int32_t tempo) {
    if (tempo > 0) {
        if (BeatPerMinutes)
            BeatPerMinutes->Value(tempo);
        else
            engine::Log::Warning("BeatsPerMinutes is null! \n" + ToJson());
    }
    const int32_t beatsPerMinute = ValueOf(BeatPerMinutes);
    // Without a tempo there is no beat to wait for: no intro instead of an infinite one.
    return beatsPerMinute > 0 ? 60.0f / float(beatsPerMinute) : 0.0f;
}

// Notes earlier than the size of the offset stay put, so a negative offset can't push one below
// zero: with -0.2, a note at 0.5 moves to 0.3 and one at 0.1 stays.
void ListNoteDataAsset::ShiftByMidiOffset(std::vector<NoteData>& raw) {
    const float midiOffset = MidiOffset.Value();
    for (NoteData& note : raw)
        if (note.timeAppear >= std::fabs(midiOffset)) note.timeAppear += midiOffset;
}

// The first chart note lies at least one beat after the start; the music waits for it. Returns
// the intro's length.
float ListNoteDataAsset::DelayMusicForIntro(std::vector<NoteData>& raw, BuildOutputs& out) {
    const float t0 = raw.front().timeAppear;
    // With a beat of 0.5 s and a first note at 0.2 s, the intro is 0.5 and the music waits 0.3;
    // with a first note at 1.2 s the intro is 1.2 and nothing waits. The delay is thus never
    // negative.
    const float intro = std::max(out.beatDuration, t0);
    out.musicDelay = intro - t0;
    out.timing = true;
    engine::Log::Debug(Number(out.beatDuration));
    engine::Log::Info("Intro time: " + Number(intro));
    engine::Log::Debug("Music time offset: " + Number(out.musicDelay));
    // The notes move by the same delay as the music, which keeps the two in step.
    if (out.musicDelay > 0)
        for (NoteData& note : raw)
            note.timeAppear += out.musicDelay;
    return intro;
}

// The start platform, the first note, then every note past the straight start that keeps the
// smallest time distance from the one before, each on a random lane.
std::vector<NoteData2> ListNoteDataAsset::PlacePlatforms(const std::vector<NoteData>& raw,
                                                         int32_t straightCount) {
    std::vector<NoteData2> result;
    result.reserve(raw.size() + 2);
    result.emplace_back(NoteData{}, NoteMovingType::Zero, 0.0f);
    result.emplace_back(raw.front(), NoteMovingType::Zero, 0.0f);
    float last = raw.front().timeAppear;

    const float minTimeDistance = MinTimeDistance.Value();
    std::uniform_int_distribution<int> lane(0, 9999);
    // Preprocess has made sure that straightCount is below the number of notes, so this start is
    // at most the size and the loop may simply not run. A count of 3 with long notes enabled
    // starts at note 4.
    const size_t from = size_t(std::max(0, straightCount)) + (EnableLongNotes ? 1 : 0);
    for (size_t i = from; i < raw.size(); ++i) {
        // The distance is measured from the last note kept, not the last one seen: with a minimum
        // of 0.2 and notes at 1.0, 1.15 and 1.25, the second is dropped and the third stays.
        if (raw[i].timeAppear - last < minTimeDistance) continue;
        // The draw gives -90, 0 or 90 degrees, whose sines are one edge, the centre and the other
        // edge. InitNoteZ replaces this offset on all but the last platform of its list, yet the
        // draw still advances the generator.
        result.emplace_back(raw[i], NoteMovingType::Fixed, float(lane(rng) % 3 - 1) * 90.0f);
        last = raw[i].timeAppear;
    }
    return result;
}

// Adds two hidden platforms, at 62 s and 65 s for a song ending at 60 s, so the end platform still
// has a next one and the track runs on past it.
void ListNoteDataAsset::AddTrailingPlatforms(std::vector<NoteData2>& result, float endNoteTime) {
    for (float after : {2.0f, 5.0f}) {
        NoteData trailing;
        trailing.timeAppear = endNoteTime + after;
        NoteData2& platform = result.emplace_back(trailing, NoteMovingType::Zero, 0.0f);
        platform.visiable = false;
    }
}

void ListNoteDataAsset::AddEndlessRounds(std::vector<NoteData2>& result, size_t roundSize,
                                         float endNoteTime) {
    // result holds exactly round 1 here, so index k keeps addressing the original while copies
    // pile up behind it. The back of the list is the platform before the new copy, across a
    // round's seam too.
    const float delay = ValueOf(timeDelayBetweentRound);
    result.reserve(roundSize * EndlessRounds);
    for (int round = 2; round <= EndlessRounds; ++round) {
        for (size_t k = 0; k < roundSize; ++k) {
            const NoteData2 copy = CopyForRound(result[k], result.back(), int(k), round, delay, endNoteTime);
            result.push_back(copy);
        }
    }
}

// Long notes and flying notes hold a fixed lane; out of a flying group or a long note the ball
// keeps its lane.
void ListNoteDataAsset::KeepLanesOutOfGroups(std::vector<NoteData2>& result) {
    // Goes from front to back so that the platform before already has its final lane when it is
    // copied. The first and last platforms are left as they are.
    for (size_t i = 1; i + 1 < result.size(); ++i) {
        NoteData2& note = result[i];
        const NoteData2& p = result[i - 1];
        if (note.isMulti() || note.isFlyingNote) note.movingType = NoteMovingType::Fixed;
        // A plain note after a long note at 40 degrees is fixed at 40 degrees too. A long note
        // after a long note keeps its own offset.
        if (!note.isFlyingNote && (p.isFlyingNote || (p.isMulti() && !note.isMulti()))) {
            note.movingType = NoteMovingType::Fixed;
            note.movingOffset = p.movingOffset;
        }
    }
}

// Reads the configuration as pairs of first and last index, both inclusive: "10-14,30-33" marks 10
// to 14 and 30 to 33. An unpaired number at the end is ignored. The groups collect in a local map,
// so an exception leaves dictFlyingConfig as it was.
void ListNoteDataAsset::ApplyFlyingNotes(std::vector<NoteData2>& result) {
    std::map<int32_t, int32_t> groups;
    for (NoteData2& note : result)
        note.isFlyingNote = false;
    const std::string config = flyingNotesConfig ? flyingNotesConfig->Value() : std::string();
    const std::vector<int64_t> numbers = NumbersIn(config);
    for (size_t i = 0; i + 1 < numbers.size(); i += 2) {
        const int64_t first = numbers[i], last = numbers[i + 1];
        const std::string group = std::to_string(first) + "-" + std::to_string(last);
        if (!groups.emplace(int32_t(first), int32_t(last)).second)
            throw std::invalid_argument("flying note group " + group + " starts where an earlier group does");
        if (first >= int64_t(result.size()) || last >= int64_t(result.size()))
            throw std::invalid_argument("flying note group " + group + " lies past the last platform");
        for (int64_t k = first; k <= last; ++k)
            result[size_t(k)].isFlyingNote = true;
    }
    dictFlyingConfig = std::move(groups);
}

// Reads the end time from its asset, so it depends on a finished build; during a build the asset
// is not yet written, and the time is passed to CopyForRound directly.
NoteData2 ListNoteDataAsset::GetNoteGenerateAtRound(const NoteData2& baseNote, const NoteData2* pNote,
                                                    int index, int roundCount,
                                                    float timeDeltaBetweenRound) const {
    if (pNote == nullptr) throw std::invalid_argument("a round copy needs the platform before it");
    return CopyForRound(baseNote, *pNote, index, roundCount, timeDeltaBetweenRound, ValueOf(EndNoteTime));
}

NoteData2 ListNoteDataAsset::CopyForRound(const NoteData2& baseNote, const NoteData2& pNote, int index,
                                          int roundCount, float timeDeltaBetweenRound, float endNoteTime) {
    NoteData2 copy = baseNote;
    copy.currentRound = roundCount;
    // A round lasts the end time plus the pause: with an end at 60 s and a pause of 2 s, a
    // platform at 5 s appears in round 3 at 5 + 62 * 2 = 129 s.
    copy.timeAppear = copy.baseTimeAppear + (endNoteTime + timeDeltaBetweenRound) * float(roundCount - 1);
    // Rounds are laid end to end; the pause between two rounds runs at three units a second.
    copy.z = pNote.z + (index == 0 ? timeDeltaBetweenRound * 3.0f
                                   : (copy.baseTimeAppear - pNote.baseTimeAppear) * copy.zScale);
    return copy;
}

void ListNoteDataAsset::InitNoteZ(std::vector<NoteData2>& result, bool resetTime) {
    const float pf = ValueOf(Probability_NoteFixed), pr = ValueOf(Probability_NoteRandom),
                pm = ValueOf(Probability_NoteMoving);
    // Running totals whose position is the moving type's enum value, so the order must follow the
    // enum. Chances of 0.5, 0.3 and 0.2 give 0, 0.5, 0.8 and 1; a draw of 0.6 lands below 0.8 and
    // picks Random.
    const std::array<float, 4> probs{0.0f, pf, pf + pr, pf + pr + pm};
    const int32_t beginMoving = ValueOf(BeginNoteMoving);
    const float limit = ValueOf(timeDurationLimit);
    std::uniform_real_distribution<float> angle(-180.0f, 180.0f);
    float sum = 0;
    for (size_t i = 0; i < result.size(); ++i) {
        NoteData2& note = result[i];
        note.z = sum;
        note.currentRound = 1;
        // The last platform has no gap after it, so it only gets its distance and keeps the type
        // and offset it came with.
        if (i + 1 == result.size()) break;
        NoteData2& next = result[i + 1];
        // Both ends of the gap go back to round 1 times before the gap is measured; resetting only
        // one would mix two rounds.
        if (resetTime) {
            for (NoteData2* p : {&note, &next}) {
                p->timeAppear = p->baseTimeAppear;
                p->currentRound = 1;
            }
        }
        const float gapAfter = next.timeAppear - note.timeAppear;
        sum += gapAfter * note.zScale;
        if (i == 0) {
            note.movingType = NoteMovingType::Zero;
            note.movingOffset = 0;
            continue;
        }
        const NoteData2& p = result[i - 1];
        const float gapBefore = note.timeAppear - p.timeAppear;
        // Only a platform with room on both sides may move; one that follows closely stays in the
        // previous platform's lane.
        note.movingType = int64_t(i) >= beginMoving && gapAfter > limit && gapBefore > limit
                              ? NoteData2::RandomMovingType(probs, rng)
                              : NoteMovingType::Fixed;
        // Drawn for a platform even if the lane is then taken from the one before.
        note.movingOffset = angle(rng);
        // With a limit of 0.5, platforms at 10.0 and 10.3 share a lane, and since the earlier
        // offset is already final, a whole run of close platforms ends up in one lane.
        if (note.movingType != NoteMovingType::MovingCW && gapBefore <= limit) {
            note.movingType = NoteMovingType::Fixed;
            note.movingOffset = p.movingOffset;
        }
    }
}

// Blends between two platforms by pct, from 0 to 1. If platform 5 is at 10, 6 and 7 fly and 8 is
// at 16, then half way from 5 gives 13. Negative indices count as 0, and an empty list gives 0.
float ListNoteDataAsset::CalculateZ(int noteIndex, float pct) {
    const auto& list = Value().list;
    const int count = int(list.size());
    if (count == 0) return 0;
    noteIndex = std::max(noteIndex, 0);
    if ((!ValueOf(EnableEndlessMode) && noteIndex >= count - 1) || noteIndex >= count) return list.back().z;
    int target = noteIndex + 1;
    // Reached only in endless mode, from the very last platform; the target is then the first one.
    if (target >= count) {
        target = 0;
    } else {
        // Stops at the last platform even if that one is marked as flying, so the index stays in
        // range.
        while (target < count - 1 && list[size_t(target)].isFlyingNote)
            ++target;
    }
    const float from = list[size_t(noteIndex)].z;
    return from + (list[size_t(target)].z - from) * pct;
}

// The last step at or below the index wins, so the table must be in ascending order. With the
// default table, round 1 and index 70 give 1.25 + 0.7 = 1.95.
float ListNoteDataAsset::GetScaleAtRound(int round, int index) {
    float add = 0;
    for (const IncreaseSpeedData& step : listIncreasePercent)
        if (step.noteIndex <= index) add = step.addPercent;
    return add + ROUND_SCALE[size_t(std::clamp(round, 0, int(ROUND_SCALE.size()) - 1))];
}

// Does not store the MIDI bytes. Without the service it returns early and the old timeline stays;
// a file that yields no times builds an empty one.
void ListNoteDataAsset::RefreshDataFromMidi(const std::vector<uint8_t>& midiBytes, int32_t tempo) {
    Ruvo_Midi* midi = Ruvo_Midi::Api();
    if (midi == nullptr) {
        engine::Log::Warning("MIDI service is not running");
        return;
    }
    std::vector<NoteData> raw;
    for (float time : midi->Load(midiBytes, tempo)) {
        NoteData note;
        note.timeAppear = time;
        raw.push_back(note);
    }
    Build(std::move(raw), tempo);
}
