#include "localsongs/LocalSongImport.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "assets/PopupStateAsset.h"
#include "audio/SP.h"
#include "catalog/ListSongCardAsset.h"
#include "delivery/Ruvo_FileUtils.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "localsongs/Ruvo_FileBrowser.h"

namespace {

void SetPopup(const LocalSongImport::Context& context, PopupState state) {
    if (context.popupState != nullptr) context.popupState->Value(state);
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

float Median(std::vector<float> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The hop the chart makes most often: the median gap between two of its beats.
float MedianGap(const std::vector<float>& beats) {
    std::vector<float> gaps;
    for (size_t i = 1; i < beats.size(); ++i)
        gaps.push_back(beats[i] - beats[i - 1]);
    return gaps.empty() ? 0.0f : Median(std::move(gaps));
}

// Beats on one tempo from the first beat to the end, as a library that tracks no beats answers.
std::vector<float> BeatGrid(const SP::BeatInfo& info) {
    std::vector<float> grid;
    if (info.bpm <= 0) return grid;
    const float period = 60.0f / float(info.bpm);
    const float count = (info.duration / 1000.0f - info.firstBeat) / period;
    for (int i = 0; float(i) < count; ++i)
        grid.push_back(info.firstBeat + period * float(i));
    return grid;
}

} // namespace

// ---- Names -----------------------------------------------------------------------------------

std::string LocalSongImport::NormalizeToAscii(const std::string& s) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status) || nfd == nullptr) return s;
    const icu::UnicodeString decomposed = nfd->normalize(icu::UnicodeString::fromUTF8(s), status);
    if (U_FAILURE(status)) return s;
    icu::UnicodeString out;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        i += U16_LENGTH(c);
        if (c >= 0x0300 && c <= 0x036F) continue; // the combining diacritical marks
        out.append(c == 0x0111 ? UChar32(0x0064) : c == 0x0110 ? UChar32(0x0044) : c);
    }
    std::string text;
    out.toUTF8String(text);
    return text;
}

std::string LocalSongImport::NormalizeAssetId(std::string name) {
    std::replace(name.begin(), name.end(), ' ', '_');
    std::replace(name.begin(), name.end(), '-', '_');
    std::string id = NormalizeToAscii(name);
    // The id names the song's files in the data folder: no separators or control characters, and
    // no name of its own there ("", ".", "..", hidden files).
    for (char& c : id)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) c = '_';
    if (id.empty() || id.front() == '.') id.insert(0, "_");
    return id;
}

std::string LocalSongImport::NormalizeFileName(std::string name) {
    std::replace(name.begin(), name.end(), '_', ' ');
    return ReplaceAll(std::move(name), ".mp3", "");
}

std::string LocalSongImport::GetParentPath(const std::string& s) {
    const size_t slash = s.rfind('/');
    return slash == std::string::npos ? s : s.substr(0, slash);
}

// ---- The chart -------------------------------------------------------------------------------

std::vector<float> LocalSongImport::ChooseLevel(const std::vector<float>& beats) {
    const float gap = MedianGap(beats);
    if (gap <= 0) return beats;
    std::vector<float> level;
    // A level already inside the range (to the millisecond) stays.
    constexpr float slack = 0.001f;
    if (gap < kShortestHop - slack) {
        size_t step = 2;
        while (gap * float(step) < kShortestHop)
            step *= 2;
        for (size_t i = 0; i < beats.size(); i += step)
            level.push_back(beats[i]);
        return level;
    }
    if (gap > kLongestHop + slack) {
        int parts = 2;
        while (gap / float(parts) > kLongestHop)
            parts *= 2;
        for (size_t i = 0; i + 1 < beats.size(); ++i)
            for (int k = 0; k < parts; ++k)
                level.push_back(beats[i] + (beats[i + 1] - beats[i]) * float(k) / float(parts));
        level.push_back(beats.back());
        return level;
    }
    return beats;
}

std::optional<LocalSongData> LocalSongImport::GenerateData(const std::string& mp3Path,
                                                           const std::string& savePath) {
    const std::optional<SP::BeatInfo> detected = SP::GetBeatInfo(mp3Path);
    std::vector<float> beats = detected ? SP::GetBeatTimes() : std::vector<float>{};
    if (detected && beats.empty()) beats = BeatGrid(*detected);
    if (!detected || beats.empty()) {
        engine::Log::Warning("[Editor] Cannot get GetMp3Info: " + mp3Path);
        return std::nullopt;
    }
    LocalSongData song;
    song.data = ChooseLevel(beats);
    SP::BeatInfo info = *detected;
    // A steady song's first beat, fitted to all of its beats, stands better than the first one
    // tracked; it leads the chart when both name the same beat.
    if (std::fabs(info.firstBeat - song.data->front()) < kSameBeat) song.data->front() = info.firstBeat;
    info.firstBeat = song.data->front();
    // The tempo of the level the ball hops at (a one-beat chart keeps the detected tempo).
    if (const float hop = MedianGap(*song.data); hop > 0) {
        info.exactBpm = 60.0f / hop;
        info.bpm = static_cast<int32_t>(std::lround(info.exactBpm));
    }
    song.beatInfo = info;
    song.mp3Info.reset();
    const std::optional<Ruvo_FileUtils::Bytes> bytes = Ruvo_FileUtils::ObjectToByteArray(&song);
    if (!bytes || !Ruvo_FileUtils::SaveLocal(*bytes, savePath)) {
        engine::Log::Warning("The chart of " + mp3Path + " cannot be saved to " + savePath);
        return std::nullopt;
    }
    return song;
}

SongCardData LocalSongImport::MakeEntry(const std::string& mp3Path, const std::string& assetId,
                                        const std::string& chartPath, const SP::BeatInfo& info,
                                        const std::vector<SongCardData>& localSongs) {
    SongCardData entry;
    // Past every id in use: after a removal, the count alone would give a song an id that is
    // still taken (and with it the other song's progress).
    entry.id = kFirstLocalId + int32_t(localSongs.size());
    for (const SongCardData& song : localSongs)
        entry.id = std::max(entry.id, song.id + 1);
    entry.title = NormalizeFileName(std::filesystem::path(mp3Path).filename().string());
    entry.contentType = ContentType::LocalGenerate;
    entry.assetId = assetId;
    // Plain paths: the download cache escapes a file address itself (blanks travel as "%20").
    entry.songUrl = "file://" + mp3Path;
    entry.binUrl = "file://" + chartPath;
    entry.BPM = info.bpm;
    entry.songVersion = 1;
    entry.binVersion = 1;
    entry.midiVersion = 0;
    return entry;
}

// ---- The import ------------------------------------------------------------------------------

void LocalSongImport::OpenFile(const FileData& file, Context context) {
    engine::Prefs::SetInt(ADD_COUNTER, engine::Prefs::GetInt(ADD_COUNTER, 0) + 1);
    engine::Prefs::Save();
    if (Ruvo_FileBrowser* browser = Ruvo_FileBrowser::Instance())
        browser->StartTask(OnOpenFile(file, std::move(context)));
    else
        engine::TaskRunner::Start(OnOpenFile(file, std::move(context)));
}

engine::Task LocalSongImport::OnOpenFile(FileData file, Context context) {
    SetPopup(context, PopupState::Waiting);
    co_await engine::WaitSeconds(0.25);
    const std::string fileName = std::filesystem::path(file.path).filename().string();
    const std::string name = fileName.size() > 4 ? fileName.substr(0, fileName.size() - 4) : std::string();
    const size_t slash = file.path.rfind('/');
    if (slash != std::string::npos) {
        engine::Prefs::SetString(Ruvo_FileBrowser::LAST_BROWSING_PATH, file.path.substr(0, slash + 1));
        engine::Prefs::Save();
    }
    ListSongCardAsset* catalog = context.catalog;
    if (name.empty() || catalog == nullptr || catalog->localSongList == nullptr) {
        SetPopup(context, PopupState::None);
        co_return;
    }
    std::string assetId = NormalizeAssetId(name);
    // A catalog song's files go by its asset id (and may ship with the game): an own song never
    // takes one of those names, or it would be served the other song's music and chart.
    const std::vector<SongCardData>& songs = catalog->Value();
    while (std::any_of(songs.begin(), songs.end(),
                       [&](const SongCardData& s) { return !s.IsLocalSong() && s.assetId == assetId; }))
        assetId += "_own";
    const std::vector<SongCardData>& local = catalog->localSongList->Value();
    auto known =
        std::find_if(local.begin(), local.end(), [&](const SongCardData& s) { return s.assetId == assetId; });
    SongCardData entry;
    if (known != local.end()) {
        engine::Log::Info("Already has: " + assetId);
        entry = *known;
    } else {
        const std::string chartPath = Ruvo_FileUtils::getLocalPath(assetId);
        const std::optional<LocalSongData> data = GenerateData(file.path, chartPath);
        if (!data) {
            SetPopup(context, PopupState::None);
            // A failure the player cannot see would look like a tap that did nothing.
            if (context.showMessage) context.showMessage(BEAT_NOT_FOUND);
            co_return;
        }
        entry = MakeEntry(file.path, assetId, chartPath, *data->beatInfo, local);
        catalog->InsertSong(entry);
    }
    SetPopup(context, PopupState::None);
    const std::vector<SongCardData>& all = catalog->Value();
    auto at = std::find_if(all.begin(), all.end(), [&](const SongCardData& s) { return s.id == entry.id; });
    if (at != all.end()) catalog->PlaySong(int32_t(at - all.begin()));
}
