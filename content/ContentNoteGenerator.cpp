#include "content/ContentNoteGenerator.h"

#include "content/BinaryContentFile.h"
#include "engine/Log.h"

Difficulty ContentNoteGenerator::GetSuitableDifficulty(int note) {
    for (int d = 0; d < int(Difficulty::NUM_TYPE); ++d)
        if (lowestNotes[d] <= note && note <= highestNotes[d]) return Difficulty(d);
    return Difficulty::Easy;
}

void ContentNoteGenerator::GenerateNotes(std::span<const uint8_t> source, Difficulty difficulty,
                                         const ProgressCallback& onProgress,
                                         const CompleteCallback& onComplete,
                                         const ErrorCallback& onError) const {
    if (source.empty()) {
        engine::Log::Warning("Trying to parse note data from empty MIDI content, stopping progress...");
        if (onError) onError("MIDI file is empty");
        return;
    }
    BinaryContentFile file(source);
    // A file without tracks has no notes: an empty chart, which the timeline reports as such.
    if (file.tracks.empty()) {
        if (onProgress) onProgress(1.0f, {});
        if (onComplete) onComplete({});
        return;
    }

    // One tempo for the whole song: the first one in the file.
    const auto tempos = file.getAllMidiEventsofType(BinaryContentHelper::MidiChannelEvent::None,
                                                    BinaryContentHelper::MidiMetaEvent::Tempo, false);
    if (!tempos.empty()) file.MicroSecondsPerQuarterNote(uint32_t(tempos.front()->Parameters[0].AsInteger()));
    // Either of these would put every note at an infinite or zero time.
    if (file.mheader.deltaTicksPerQuarterNote == 0) {
        if (onError) onError("MIDI file has no ticks per quarter note");
        return;
    }
    if (file.MPQN == 0) {
        if (onError) onError("MIDI file has a tempo of zero");
        return;
    }
    const float secondsPerTick =
        (float(file.MPQN) / 1000000.0f) / float(file.mheader.deltaTicksPerQuarterNote);

    // A single-track file has no merged track; its one track is already in time order.
    const BinaryContentTrack* merged = nullptr;
    if (file.tracks.size() == 1)
        merged = &file.tracks.front();
    else if (!file.tracks.empty())
        merged = &file.CombinedTrack();

    std::vector<NoteData> notes;
    // Pending note-on ticks per note number (data bytes of a damaged file may exceed 127).
    std::array<std::vector<uint64_t>, 256> pending;
    if (merged) {
        for (const BinaryContentEvent* e : merged->midiEvents) {
            if (!e->isChannelEvent()) continue;
            if (e->midiChannelEvent == BinaryContentHelper::MidiChannelEvent::Note_On) {
                pending[e->parameter1].push_back(e->deltaTimeFromStart);
                continue;
            }
            if (e->midiChannelEvent != BinaryContentHelper::MidiChannelEvent::Note_Off) continue;
            auto& stack = pending[e->parameter1];
            if (stack.empty()) continue;
            const uint64_t start = stack.back();
            stack.pop_back();
            if (GetSuitableDifficulty(e->parameter1) != difficulty) continue;
            const uint64_t length = e->deltaTimeFromStart - start;
            NoteData note;
            note.timeAppear = secondsPerTick * float(start);
            note.duration = length > LongNoteTicks ? secondsPerTick * float(length) : 0.0f;
            note.nodeID = e->parameter1;
            note.stringIndex = e->parameter1 % 12;
            note.type = note.duration > 0 ? NoteDataType::Multi : NoteDataType::Single;
            note.noteOrder = int32_t(notes.size());
            notes.push_back(note);
        }
    }
    if (onProgress) onProgress(1.0f, notes);
    if (onComplete) onComplete(std::move(notes));
}
