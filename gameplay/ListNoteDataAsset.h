#pragma once
// The level timeline: the shared asset whose value is the list of platforms the ball hops across,
// built from a song's chart (or an imported song's beats), plus the song's timing values, the
// endless rounds and the speed-up table. The song loader fills it; the ball and the platforms read
// it for the whole run.
//
// Catalogue entry (resources/assets/chart.json): the tuning and output fields name other assets
// of the catalogue, e.g. "EnableEndlessMode": "level.endless.enabled"; the constant-or-asset
// fields take the Variable form, {"mode": "Asset", "assetValue": "level.midi.offset"}.
#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "assets/AssetT.h"
#include "assets/BoolAsset.h"
#include "assets/FloatAsset.h"
#include "assets/IntAsset.h"
#include "assets/StringAsset.h"
#include "assets/Variable.h"
#include "content/NoteData.h"
#include "gameplay/IncreaseSpeedData.h"
#include "gameplay/ListNoteData2.h"
#include "localsongs/LocalSongData.h"

class ListNoteDataAsset : public AssetT<ListNoteData2> {
public:
    using AssetT::AssetT;

    // Base music speed of rounds 1 to 9 (zero-based 0 to 8); later rounds keep the last.
    static constexpr std::array<float, 9> ROUND_SCALE{1.0f,  1.25f, 1.5f,  1.75f, 2.0f,
                                                      2.25f, 2.5f,  2.75f, 3.0f};
    // Rounds built in endless mode, the first one included.
    static constexpr int EndlessRounds = 10;
    // The speed-up table, shared by every timeline; the song catalog replaces it per song.
    static std::vector<IncreaseSpeedData> listIncreasePercent;
    static std::vector<IncreaseSpeedData> DefaultIncreasePercent();

    // Tuning (assets of the catalogue; a missing one reads as its type's default).
    IntAsset* abOption = nullptr;
    IntAsset* StartStraightPilarCount = nullptr;
    V::Int IntroNoteCount;
    V::Float MidiOffset;      // seconds added to the chart's note times
    V::Float MinTimeDistance; // least time between two kept platforms
    bool EnableLongNotes = true;
    BoolAsset* EnableEndlessMode = nullptr;
    FloatAsset* timeDelayBetweentRound = nullptr;
    IntAsset* BeginNoteMoving = nullptr;
    FloatAsset* Probability_NoteFixed = nullptr;
    FloatAsset* Probability_NoteRandom = nullptr;
    FloatAsset* Probability_NoteMoving = nullptr;
    FloatAsset* timeDurationLimit = nullptr;
    StringAsset* flyingNotesConfig = nullptr;
    // Outputs of each build.
    IntAsset* BeatPerMinutes = nullptr;
    IntAsset* FirstNoteIndex = nullptr;
    IntAsset* EndNoteIndex = nullptr;
    FloatAsset* FirstNoteTime = nullptr;
    FloatAsset* EndNoteTime = nullptr;
    FloatAsset* BeatDuration = nullptr;
    FloatAsset* MusicDelay = nullptr;

    std::vector<uint8_t> bytes;                  // the last content file given to RefreshData
    int32_t bpm = 0;                             // the last positive tempo given to RefreshData
    std::map<int32_t, int32_t> dictFlyingConfig; // first -> last platform of each flying group

    // Builds from an encrypted content file. Empty bytes log "Data bytes is null!"; decryption
    // (CryptoError) and format (ContentFormatError) errors propagate, and the old value stays.
    void RefreshData(std::span<const uint8_t> contentBytes, int32_t tempo);
    // Builds from an imported song's beat list; false (nothing built) when parts are missing.
    bool RefreshData(const LocalSongData* v, int32_t tempo);
    // Rebuilds from the stored bytes and tempo (after a change of MidiOffset).
    void Refresh();
    // Builds from a plain MIDI file's note-on times, read by the MIDI playback service.
    void RefreshDataFromMidi(const std::vector<uint8_t>& midiBytes, int32_t tempo);

    // The builder shared by all of the above. Throws std::invalid_argument for a flying-note
    // configuration that names a group twice or a platform past the end.
    std::vector<NoteData2> Preprocess(std::vector<NoteData> raw, int32_t tempo);
    // Track distances and moving types of the list.
    void InitNoteZ(std::vector<NoteData2>& result, bool resetTime);
    // A copy of baseNote for round roundCount (from 2), following pNote.
    NoteData2 GetNoteGenerateAtRound(const NoteData2& baseNote, const NoteData2* pNote, int index,
                                     int roundCount, float timeDeltaBetweenRound) const;
    // The ball's track distance between platform noteIndex and the next ground platform.
    float CalculateZ(int noteIndex, float pct);
    // Music speed for a zero-based round at a platform index.
    static float GetScaleAtRound(int round, int index);
    void ResetEndlessNotesDataIfNeeded() {}

    int Count() { return int(Value().list.size()); }
    const NoteData2& Item(int index) { return Value().list.at(size_t(index)); }
    void Item(int index, const NoteData2& note) { Stored().list.at(size_t(index)) = note; }

    // The moving-type and offset draws; seeded from the system unless a test or tool fixes it.
    void SeedRandom(uint32_t seed) { rng.seed(seed); }

    void LoadAuthoring(const nlohmann::json& entry) override;
    // The chance of the lanes and swings of the next build (a replayable run).
    void Seed(uint32_t seed) { rng.seed(seed); }

private:
    // What a build writes to the timing assets once it can no longer fail.
    struct BuildOutputs {
        float beatDuration = 0, musicDelay = 0, firstNoteTime = 0, endNoteTime = 0;
        int32_t firstNoteIndex = 0, endNoteIndex = 0;
        bool timing = false, notes = false;
    };
    void WriteOutputs(const BuildOutputs& out);
    // The steps of Preprocess, in order.
    float BeatDurationFor(int32_t tempo);
    void ShiftByMidiOffset(std::vector<NoteData>& raw);
    float DelayMusicForIntro(std::vector<NoteData>& raw, BuildOutputs& out);
    std::vector<NoteData2> PlacePlatforms(const std::vector<NoteData>& raw, int32_t straightCount);
    static void AddTrailingPlatforms(std::vector<NoteData2>& result, float endNoteTime);
    void AddEndlessRounds(std::vector<NoteData2>& result, size_t roundSize, float endNoteTime);
    static void KeepLanesOutOfGroups(std::vector<NoteData2>& result);
    void Build(std::vector<NoteData> raw, int32_t tempo);
    void ApplyFlyingNotes(std::vector<NoteData2>& result);
    static NoteData2 CopyForRound(const NoteData2& baseNote, const NoteData2& pNote, int index,
                                  int roundCount, float timeDeltaBetweenRound, float endNoteTime);
    std::mt19937 rng{std::random_device{}()};
};
