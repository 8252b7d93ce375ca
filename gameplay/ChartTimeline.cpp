/*
 * Rebuilds the catalogue's one level timeline from a chart or from an own song's beats, and reads
 * the result back as JSON, music times and star indices. Both loaders write their settings into
 * the asset first, then run RefreshData on it, and turn an empty build into an exception. The
 * reference they return is that same catalogue asset, so a later load changes what an earlier
 * caller still holds.
 */
#include "gameplay/ChartTimeline.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "assets/AssetRegistry.h"

ListNoteDataAsset* ChartTimeline::Asset() {
    return AssetRegistry::Get<ListNoteDataAsset>("level.notes");
}

ListNoteDataAsset& ChartTimeline::Load(std::span<const uint8_t> content, int32_t bpm, bool endless,
                                       const std::optional<std::string>& flyingNotes) {
    ListNoteDataAsset* timeline = Asset();
    if (timeline == nullptr || timeline->EnableEndlessMode == nullptr)
        throw std::runtime_error("the level timeline is missing from the asset catalogue");
    timeline->EnableEndlessMode->Value(endless);
    // Without a value the setting is left as it stands here, so groups given for one song stay in
    // place for the next load.
    if (flyingNotes) {
        if (timeline->flyingNotesConfig == nullptr)
            throw std::runtime_error("the level timeline has no flying-note setting");
        timeline->flyingNotesConfig->Value(*flyingNotes);
    }
    if (content.empty()) {
        // Building from nothing keeps the old value: a song without a chart must not be played
        // on the platforms of the song before it.
        timeline->Value(ListNoteData2{});
        throw std::runtime_error("the chart is empty");
    }
    timeline->RefreshData(content, bpm);
    if (timeline->Count() == 0) throw std::runtime_error("the chart gave no platforms");
    return *timeline;
}

ListNoteDataAsset& ChartTimeline::LoadLocal(const LocalSongData& song, int32_t bpm, bool endless) {
    ListNoteDataAsset* timeline = Asset();
    if (timeline == nullptr || timeline->EnableEndlessMode == nullptr)
        throw std::runtime_error("the level timeline is missing from the asset catalogue");
    timeline->EnableEndlessMode->Value(endless);
    if (!timeline->RefreshData(&song, bpm) || timeline->Count() == 0)
        throw std::runtime_error("the song's beats gave no platforms");
    return *timeline;
}

nlohmann::json ChartTimeline::ToJson(ListNoteDataAsset& timeline) {
    nlohmann::json groups = nlohmann::json::array();
    for (auto [first, last] : timeline.dictFlyingConfig)
        groups.push_back({first, last});
    return {{"BeatPerMinutes", ValueOf(timeline.BeatPerMinutes)},
            {"BeatDuration", ValueOf(timeline.BeatDuration)},
            {"MusicDelay", ValueOf(timeline.MusicDelay)},
            {"FirstNoteIndex", ValueOf(timeline.FirstNoteIndex)},
            {"FirstNoteTime", ValueOf(timeline.FirstNoteTime)},
            {"EndNoteIndex", ValueOf(timeline.EndNoteIndex)},
            {"EndNoteTime", ValueOf(timeline.EndNoteTime)},
            {"EnableEndlessMode", ValueOf(timeline.EnableEndlessMode)},
            {"dictFlyingConfig", groups},
            {"list", nlohmann::json(timeline.Value().list)}};
}

std::vector<float> ChartTimeline::MusicTimes(ListNoteDataAsset& timeline) {
    std::vector<float> times;
    const float delay = ValueOf(timeline.MusicDelay);
    const auto& list = timeline.Value().list;
    const int last = std::min(ValueOf(timeline.EndNoteIndex), int(list.size()) - 1);
    // Entry 0 is skipped even when the first index is 0, and the end is capped at the list's last
    // entry. An empty list makes last at most -1, so the result is empty. With a delay of 1.5, a
    // platform at 4.0 yields 2.5.
    for (int i = std::max(1, ValueOf(timeline.FirstNoteIndex)); i <= last; ++i)
        times.push_back(list[size_t(i)].timeAppear - delay);
    return times;
}

std::array<int, 3> ChartTimeline::StarPlatforms(int endNoteIndex) {
    // nearbyint follows the current rounding mode, by default half to even: for 15 the products
    // are 4.5 and 9, giving 4, 9 and 15, where std::round would turn 4.5 into 5.
    const double e = endNoteIndex;
    return {int(std::nearbyint(0.3 * e)), int(std::nearbyint(0.6 * e)), endNoteIndex};
}
