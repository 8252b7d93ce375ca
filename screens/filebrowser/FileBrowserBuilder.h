#pragma once
// The own-songs screens built in code: the import card on the song list, the file browser popup
// and the two permission popups, registered with the screen manager. Buttons carry names a test
// or a bot presses (engine::Ui::Press("FileBrowserSearch")).
#include <glm/vec2.hpp>

namespace engine {
class GameObject;
}
class OpenFileBrowser;
class UI_FileBrowser;
class UI_Manager;

// "ImportSong": the card's button; its caption tells what the next import costs.
OpenFileBrowser* BuildImportCard(engine::GameObject* parent, glm::vec2 position);
// "FileBrowserBack" (up a folder), "FileBrowserSearch" (search, or stop the search),
// "FileBrowserClose"; the rows are "FileCard0", "FileCard1", ... (one per card of the ring).
UI_FileBrowser* BuildFileBrowserPopup(engine::GameObject* canvas, UI_Manager& manager);
// "PermissionAllow" (asks the system), "PermissionLater".
engine::GameObject* BuildPermissionPopup(engine::GameObject* canvas, UI_Manager& manager,
                                         OpenFileBrowser& card);
// "PermissionRemindSettings" (the system's settings), "PermissionRemindClose".
engine::GameObject* BuildPermissionRemindPopup(engine::GameObject* canvas, UI_Manager& manager,
                                               OpenFileBrowser& card);
// The popups above, for the card, and a music file dropped onto the window taken as a tap on it.
void BuildFileBrowserPopups(engine::GameObject* canvas, UI_Manager& manager, OpenFileBrowser& card);
