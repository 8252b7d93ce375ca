#pragma once
// Turning a music file of the player's own into a song: the native library finds its beats, the
// beats at a level the ball can hop (one hop every 0.33 s to 0.8 s, the built-in songs' range)
// become the chart, the chart is saved in the data folder, and a catalog entry of content type
// LocalGenerate is put first in the catalog and in the saved list of the player's own songs, so
// the song is there again after a restart. Then the song starts at once.
//
// The stored chart (LocalSongData) holds the tracked beats themselves in `data`, the first beat
// once: a song whose tempo moves keeps every platform on its beat. Charts written as a grid from
// one tempo (older imports) read the same way.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalog/SongCardData.h"
#include "engine/Task.h"
#include "localsongs/FileData.h"
#include "localsongs/LocalSongData.h"

class ListSongCardAsset;
class PopupStateAsset;

class LocalSongImport {
public:
    // What an import works on.
    struct Context {
        ListSongCardAsset* catalog = nullptr; // the song catalog, with its list of the player's own songs
        PopupStateAsset* popupState = nullptr;
        // Shows a message popup with this text; none: the message is only logged.
        std::function<void(const std::string&)> showMessage;
    };

    static constexpr const char* ADD_COUNTER = "localsong.add.counter";
    static constexpr const char* BEAT_NOT_FOUND = "The beat of this song could not be found.";
    static constexpr float kShortestHop = 0.33f; // seconds between two platforms, at least
    static constexpr float kLongestHop = 0.8f;   // and at most
    static constexpr float kSameBeat = 0.05f;    // two beat times this close are one beat
    static constexpr int32_t kFirstLocalId = 10000;

    // A tap on a file of the browser: counts the import (a failed one counts too) and starts
    // OnOpenFile on the browser service.
    static void OpenFile(const FileData& file, Context context);
    // Detects, saves and plays; the waiting popup shows meanwhile.
    static engine::Task OnOpenFile(FileData file, Context context);

    // The beats of the music file at the level the chart plays, saved at savePath; nothing (logged)
    // when no beat can be found or the chart cannot be saved.
    static std::optional<LocalSongData> GenerateData(const std::string& mp3Path, const std::string& savePath);
    // The beats at the metrical level whose hops (the median gap) fall within kShortestHop ..
    // kLongestHop: every second (fourth, ...) beat of a fast song, beats split in two (four, ...)
    // for a slow one, the beats as they are otherwise.
    static std::vector<float> ChooseLevel(const std::vector<float>& beats);
    // The catalog entry of an imported file.
    static SongCardData MakeEntry(const std::string& mp3Path, const std::string& assetId,
                                  const std::string& chartPath, const SP::BeatInfo& info,
                                  const std::vector<SongCardData>& localSongs);

    // "Tôi_đi-học.mp3" -> "Tôi đi-học".
    static std::string NormalizeFileName(std::string name);
    // "Tôi_đi-học" -> "Toi_di_hoc"; also safe as a file name in the data folder.
    static std::string NormalizeAssetId(std::string name);
    // Letters without their accents (Unicode decomposition, combining marks removed, đ -> d).
    static std::string NormalizeToAscii(const std::string& s);
    static std::string GetParentPath(const std::string& s);
};
