/*
 * Supplies the texts that fill the alternating name and value lists given to
 * Ruvo_Analytics::LogEvent, and the names of user properties. In such a list a parameter name must
 * be followed directly by its value, since only the position tells them apart. Two constants of
 * the first class serve as values, and the second class is kept apart because a property describes
 * the player, not one event.
 */
#pragma once
// Parameter names (and the one fixed value) of the analytics reports.
class Ruvo_EventParam {
public:
    // The constant is called name but the parameter is sent as "song_name".
    static constexpr const char* name = "song_name";
    static constexpr const char* song_id = "song_id";
    // Also the song name and id of a song made from the player's own music.
    static constexpr const char* local_song_value = "local_song";
    static constexpr const char* level = "level";
    static constexpr const char* unlock = "unlock";
    static constexpr const char* item_source = "item_source";
    static constexpr const char* progress = "progress";
    static constexpr const char* score = "score";
    static constexpr const char* playtime = "playtime";
    static constexpr const char* currency = "currency";
    static constexpr const char* type_currency = "type_currency";
    // A value, not a parameter name. It is sent under type_currency and also under unlock for
    // cards of type Diamond, so a change here alters both.
    static constexpr const char* CurrencyTypeSoft = "Currency - Soft";
    static constexpr const char* challenge = "challenge";
    static constexpr const char* obstacle = "obstacle";
    static constexpr const char* value = "value";
    static constexpr const char* reward = "reward";
    static constexpr const char* number = "number";
    static constexpr const char* status = "status";
    static constexpr const char* note_midi = "note_midi";
    static constexpr const char* playtime_midi = "playtime_midi";
    static constexpr const char* abletocontinue = "abletocontinue";
};

// User-property names.
class Ruvo_UserSegment {
public:
    // Several texts in this class, such as song_start and fullads_show, are event names in
    // Ruvo_EventKey too. Pick the constant by the kind of report, as the text alone does not tell
    // a property from an event.
    static constexpr const char* ab = "ab";
    static constexpr const char* fullads_click = "fullads_click";
    static constexpr const char* fullads_finish = "fullads_finish";
    static constexpr const char* fullads_show = "fullads_show";
    static constexpr const char* play_time = "play_time";
    static constexpr const char* scol = "scol";
    static constexpr const char* screen = "screen";
    static constexpr const char* session = "session";
    static constexpr const char* session_duration = "session_duration";
    static constexpr const char* song_buy = "song_buy";
    static constexpr const char* song_end = "song_end";
    static constexpr const char* song_start = "song_start";
    static constexpr const char* sown = "sown";
    static constexpr const char* total_time = "total_time";
    static constexpr const char* uid = "uid";
    static constexpr const char* videoads_click = "videoads_click";
    static constexpr const char* videoads_finish = "videoads_finish";
    static constexpr const char* videoads_show = "videoads_show";
};
