/*
 * Holds the event names as compile-time text, so that a sender names a constant and the report
 * carries its string. The game's Analytics component passes the song and ad names to
 * Ruvo_Analytics::LogEvent and the endless ones to LogEventEndless; the graphics switch sends
 * graphic_setting. A constant's own name never reaches a report, and a few differ from their text,
 * so trace a dashboard event back by its string. The class keeps no state and needs no order of
 * calls.
 */
#pragma once
// Event names of the analytics reports. Dashboards are built on these texts: never change one.
class Ruvo_EventKey {
public:
    static constexpr const char* song_click = "song_click";
    static constexpr const char* song_start = "song_start";
    static constexpr const char* song_end = "song_end";
    static constexpr const char* song_result = "song_result";
    static constexpr const char* song_fail = "song_fail";
    // Declared for the dashboards; nothing sends them.
    static constexpr const char* tutorial = "tutorial";
    static constexpr const char* tutorial_start = "tutorial_start";
    static constexpr const char* tutorial_finish = "tutorial_finish";
    static constexpr const char* button_click = "button_click";
    static constexpr const char* share = "share";
    static constexpr const char* item_buy = "item_buy";
    static constexpr const char* currency_income = "currency_income";
    static constexpr const char* item_usage = "item_usage";
    static constexpr const char* status_change = "status_change";
    static constexpr const char* level_up = "level_up";
    static constexpr const char* videoads_show_ready = "videoads_show_ready";
    // The text has "notready" in one word, unlike the constant.
    static constexpr const char* videoads_show_not_ready = "videoads_show_notready";
    static constexpr const char* videoads_show = "videoads_show";
    static constexpr const char* videoads_finish = "videoads_finish";
    static constexpr const char* videoads_click = "videoads_click";
    static constexpr const char* videoads_enter = "videoads_enter";
    // Sent when a reward video fails to show; its text says show_failed, not fail_load.
    static constexpr const char* videoads_fail_load = "videoads_show_failed";
    // Same text as videoads_finish, so the reward and the finish of a video reach the dashboards
    // under one name.
    static constexpr const char* videoads_end = "videoads_finish";
    // Same text as videoads_show_ready; changing one without the other would split the event.
    static constexpr const char* videoads_ready = "videoads_show_ready";
    static constexpr const char* videoads_freeunlock = "videoads_freeunlock";
    static constexpr const char* fullads_request = "fullads_request";
    static constexpr const char* fullads_request_fail = "fullads_request_failed";
    static constexpr const char* fullads_request_success = "fullads_request_success";
    static constexpr const char* fullads_show_ready = "fullads_show_ready";
    static constexpr const char* fullads_show_notready = "fullads_show_notready";
    static constexpr const char* fullads_show_failed = "fullads_show_failed";
    static constexpr const char* fullads_show = "fullads_show";
    static constexpr const char* fullads_finish = "fullads_finish";
    static constexpr const char* fullads_click = "fullads_click";
    static constexpr const char* fullads_enter = "fullads_enter";
    static constexpr const char* bannerads_show = "bannerads_show";
    static constexpr const char* bannerads_click = "bannerads_click";
    static constexpr const char* endlessmode_start = "endlessmode_start";
    static constexpr const char* endlessmode_fail = "endlessmode_fail";
    static constexpr const char* endlessmode_end = "endlessmode_end";
    static constexpr const char* localsong_click = "localsong_click";
    // A run of a local song sends this besides song_start, not in its place. In the same way
    // localsong_fail goes with song_fail and localsong_end with song_result.
    static constexpr const char* localsong_start = "localsong_start";
    static constexpr const char* localsong_fail = "localsong_fail";
    static constexpr const char* localsong_end = "localsong_end";
    static constexpr const char* vibration_setting = "vibration_setting";
    static constexpr const char* graphic_setting = "graphic_setting";
    static constexpr const char* song_revive = "song_revive";
    // Sent on entering the Tutorial state, with the whole seconds since loading began as
    // response_time.
    static constexpr const char* song_ap = "song_ap";
    // Sent on entering the Revive state, while song_revive goes out earlier, on WaitForRevive.
    static constexpr const char* continue_impression = "continue_impression";
    static constexpr const char* song_suggest_click = "song_suggest_click";
    static constexpr const char* song_suggest_show = "song_suggest_show";
    static constexpr const char* song_impression = "song_impression";
};
