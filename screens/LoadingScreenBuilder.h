#pragma once
// The song-loading screen drawn: the song's name, a progress bar, a note line, and the quality
// selector (Auto, Low, Medium, High). Built inactive on a canvas object and named
// "UI_LoadingSong"; the screen manager shows it in the LoadSong look. Its failure popup is
// BuildDownLoadSongErrorPopup (PopupBuilders.h).
namespace engine {
class GameObject;
}
class UI_LoadingSong;

UI_LoadingSong* BuildLoadingScreen(engine::GameObject* canvas);
