#pragma once
// The message popups built in code, each an inactive object named after its popup class under a
// canvas object, registered with the screen manager so the popup state opens and closes it, and
// given the back key while it is open. Buttons carry names a test or a bot can press
// (engine::Ui::Press("ExitGameYes")).
//
//   UI_Manager* manager = ...;
//   BuildPopups(popupCanvas, *manager);       // every popup below, and the toast
#include <functional>

#include "assets/PopupState.h"
#include "screens/UiParts.h"

namespace engine {
class GameObject;
}
class ExitGamePopup;
class MessageBoxPopup;
class PopupSetting;
class ToastMessage;
class UI_Manager;
class WaitingPopup;
class YesNoPopup;

// "MessageYes", "MessageNo", "MessageClose".
MessageBoxPopup* BuildMessageBoxPopup(engine::GameObject* canvas, UI_Manager& manager);
// "YesNoYes", "YesNoNo".
YesNoPopup* BuildYesNoPopup(engine::GameObject* canvas, UI_Manager& manager);
// "ExitGameYes" (quits), "ExitGameNo".
ExitGamePopup* BuildExitGamePopup(engine::GameObject* canvas, UI_Manager& manager);
// The spinner; the back key does nothing while it shows.
WaitingPopup* BuildWaitingPopup(engine::GameObject* canvas, UI_Manager& manager);
// "SettingsClose", and the hidden spot "SettingsSecret" that opens `tool` on the third press.
PopupSetting* BuildSettingsPopup(engine::GameObject* canvas, UI_Manager& manager,
                                 engine::GameObject* tool = nullptr);
// The no-video popup: "NoAdsOk".
engine::GameObject* BuildNoAdsPopup(engine::GameObject* canvas, UI_Manager& manager);
// The song download failed: "DownLoadSongErrorMenu" goes back to the menu.
engine::GameObject* BuildDownLoadSongErrorPopup(engine::GameObject* canvas, UI_Manager& manager);
// The toast, near the bottom of the screen, above everything of `canvas`.
ToastMessage* BuildToast(engine::GameObject* canvas);

void BuildPopups(engine::GameObject* canvas, UI_Manager& manager);

// For every popup built in code: registers it with the manager (its popup state shows it) and gives
// it the back key while it is open; ClosePopup sets the popup state to None.
void RegisterPopup(UI_Manager& manager, PopupState state, const screens::PopupFrame& frame,
                   std::function<void()> onBack);
void ClosePopup(UI_Manager& manager);
