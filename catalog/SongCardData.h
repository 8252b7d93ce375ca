#pragma once
// One catalog entry: a song, where its music and content files come from and which versions are
// current, how it unlocks, and its level tuning. Fields are serialized by name in this order.
#include <cstdint>
#include <limits>
#include <string>

#include "assets/Fields.h"
#include "catalog/SongCardType.h"

struct SongCardData {
    // The id of a card that is no catalog song (a chart file tried out on its own): no catalog
    // song has it, none is unlocked by it, and the player's data keeps no record of it.
    static constexpr int32_t TryOutId = -1;

    int32_t id = 0;
    std::string title;
    std::string author;
    std::string assetId;
    int32_t BPM = 0;
    SongCardType type = SongCardType::Open;
    int32_t unlockSongIdLink = 0;
    int32_t songVersion = 0;
    int32_t binVersion = 0;
    int32_t midiVersion = 0;
    std::string songUrl;
    std::string binUrl;
    std::string midiUrl;
    float pilarXspace = 1.2f;
    float pilarZspace = 12.0f;
    float songMidiMinTimeDistance = 0.3f;
    float pilarLimitSpaceTime = 0.3f;
    float pilarLimitSpaceX = 0.06f;
    int32_t songRuntimeMovingTileStart = std::numeric_limits<int32_t>::min();
    float pilarMovingAmplitude = 1.8f;
    float pilarMovingProbFixed = 0.3f;
    float pilarMovingProbMoving = 0.1f;
    float pilarMovingProbRandom = 0.6f;
    float pilarMovingSpeed = 1.0f;
    std::string flyingNotes;
    int32_t diamondPrice = 0;
    int32_t preservePitch = 1;
    std::string songlistIncreaseSpeed = "30;0.3";
    ContentType contentType = ContentType::Midi;

    bool operator==(const SongCardData&) const = default;

    // Cache file names of the music, content and plain chart files.
    std::string AudioFilePath() const { return assetId + ".mp3"; }
    std::string BinFilePath() const { return assetId + ".bin"; }
    std::string MidiFilePath() const { return assetId + ".mid"; }
    bool IsLocalSong() const { return contentType == ContentType::LocalGenerate; }
    // The song's position as analytics reports it: the player's own songs are counted as "3a",
    // catalog songs from the first one after the player's own.
    std::string GetEventIndex(int32_t index, int32_t localSongCount) const {
        if (IsLocalSong()) return std::to_string(index) + "a";
        return std::to_string(index - localSongCount);
    }
};
ORBALO_FIELDS(SongCardData, id, title, author, assetId, BPM, type, unlockSongIdLink, songVersion, binVersion,
              midiVersion, songUrl, binUrl, midiUrl, pilarXspace, pilarZspace, songMidiMinTimeDistance,
              pilarLimitSpaceTime, pilarLimitSpaceX, songRuntimeMovingTileStart, pilarMovingAmplitude,
              pilarMovingProbFixed, pilarMovingProbMoving, pilarMovingProbRandom, pilarMovingSpeed,
              flyingNotes, diamondPrice, preservePitch, songlistIncreaseSpeed, contentType)

// The saved form of a song list (the player's own songs file).
struct SongListData {
    std::vector<SongCardData> listSongCard;
};
ORBALO_FIELDS(SongListData, listSongCard)
