/*
 * Builds the game's popups as object trees and joins them to the shared popup state. The usual
 * path is to make a frame, add the popup's component, wire its texts and buttons, and call
 * RegisterPopup, which lets the manager show the popup and the back key reach it. The toast is the
 * exception, with neither a popup state nor a back handler. BuildPopups runs the builders in turn,
 * after wiring the manager's state assets if they are missing.
 */
#include "screens/PopupBuilders.h"

#include <string>

#include "assets/AssetRegistry.h"
#include "assets/GameStateAsset.h"
#include "assets/PopupStateAsset.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "screens/BackButtonHelper.h"
#include "screens/ExitGamePopup.h"
#include "screens/MessageAsset.h"
#include "screens/MessageBoxPopup.h"
#include "screens/PopupSetting.h"
#include "screens/ToastMessage.h"
#include "screens/UI_Manager.h"
#include "screens/UiParts.h"
#include "screens/WaitingPopup.h"
#include "screens/YesNoPopup.h"
#include "screens/debug/TuningPanel.h"

using screens::MakeButton;
using screens::MakePopupFrame;
using screens::NoColour;
using screens::PopupFrame;
using screens::Text;

namespace {

constexpr glm::vec2 PanelSize{920.0f, 640.0f};
constexpr float MessageSize = 56.0f;

// The target is captured as a plain pointer, so it must outlive the button. The targets passed
// here are components on the popup's root, which holds the button too.
template <class C, class M> void OnClick(engine::Button* button, C* target, M method) {
    button->onClick.Add(engine::EventKey(button), [target, method] { (target->*method)(); });
}

} // namespace

// Ties one popup state to one frame: the manager gets an entry to show and hide, and the frame's
// root gets a back key helper. Because the helper sits on the root, it joins the line when the
// popup's object is enabled and leaves it when the object is disabled.
void RegisterPopup(UI_Manager& manager, PopupState state, const PopupFrame& frame,
                   std::function<void()> onBack) {
    manager.popup.push_back({state, frame.root, frame.tween});
    auto* back = frame.root->AddComponent<BackButtonHelper>();
    // Must be set before the helper is enabled, since enabling files the handler under its type,
    // and the default is Screen.
    back->type = UI_Type::Popup;
    back->action.Add(engine::EventKey(back), std::move(onBack));
}

// Changes the shared state and not an object, so it closes whichever popup is open. Does nothing
// while the manager has no popupState.
void ClosePopup(UI_Manager& manager) {
    if (manager.popupState != nullptr) manager.popupState->Value(PopupState::None);
}

// The text starts empty, because the box fills it from the shared message when enabled. Back runs
// ClosePopup like the X button, so both also close a message whose OK and No buttons do nothing.
MessageBoxPopup* BuildMessageBoxPopup(engine::GameObject* canvas, UI_Manager& manager) {
    PopupFrame frame = MakePopupFrame(canvas, "MessageBoxPopup", PanelSize);
    auto* box = frame.root->AddComponent<MessageBoxPopup>();
    box->messageAsset = AssetRegistry::Get<MessageAsset>(MessageAsset::AssetName);
    // Copied at build time, so the manager must have its popupState before this runs; one set
    // later would not reach the box.
    box->popupState = manager.popupState;
    box->txtMessage = Text(frame.panel, "Message", "", MessageSize, {0.0f, 110.0f}, {840.0f, 320.0f});
    // Buttons 380 wide at -210 and 210 leave a gap of 40: this one ends at -20 and the other
    // starts at 20.
    engine::Button* yes = MakeButton(frame.panel, "MessageYes", "OK", {-210.0f, -200.0f}, {380.0f, 130.0f});
    OnClick(yes, box, &MessageBoxPopup::OnYes);
    box->btnYes = &yes->gameObject();
    engine::Button* no =
        MakeButton(frame.panel, "MessageNo", "No", {210.0f, -200.0f}, {380.0f, 130.0f}, NoColour);
    OnClick(no, box, &MessageBoxPopup::OnNo);
    box->btnNo = &no->gameObject();
    OnClick(MakeButton(frame.panel, "MessageClose", "X", {400.0f, 260.0f}, {100.0f, 100.0f}, NoColour), box,
            &MessageBoxPopup::ClosePopup);
    RegisterPopup(manager, PopupState::Message, frame, [box] { box->ClosePopup(); });
    return box;
}

YesNoPopup* BuildYesNoPopup(engine::GameObject* canvas, UI_Manager& manager) {
    PopupFrame frame = MakePopupFrame(canvas, "YesNoPopup", PanelSize);
    auto* question = frame.root->AddComponent<YesNoPopup>();
    question->popupState = manager.popupState;
    question->title = Text(frame.panel, "Title", "", 60.0f, {0.0f, 170.0f}, {840.0f, 200.0f});
    question->content = Text(frame.panel, "Content", "", 48.0f, {0.0f, 10.0f}, {840.0f, 140.0f});
    OnClick(MakeButton(frame.panel, "YesNoYes", "Yes", {-210.0f, -200.0f}, {380.0f, 130.0f}), question,
            &YesNoPopup::Yes);
    OnClick(MakeButton(frame.panel, "YesNoNo", "No", {210.0f, -200.0f}, {380.0f, 130.0f}, NoColour), question,
            &YesNoPopup::No);
    // Back runs the same No as the button, so dismissing the question and refusing it take one
    // path.
    RegisterPopup(manager, PopupState::YesNo, frame, [question] { question->No(); });
    return question;
}

ExitGamePopup* BuildExitGamePopup(engine::GameObject* canvas, UI_Manager& manager) {
    PopupFrame frame = MakePopupFrame(canvas, "ExitGamePopup", PanelSize);
    auto* exit = frame.root->AddComponent<ExitGamePopup>();
    exit->popupState = manager.popupState;
    Text(frame.panel, "Question", "Quit the game?", 64.0f, {0.0f, 110.0f}, {840.0f, 200.0f});
    OnClick(MakeButton(frame.panel, "ExitGameYes", "Quit", {-210.0f, -200.0f}, {380.0f, 130.0f}), exit,
            &ExitGamePopup::On_Yes);
    OnClick(MakeButton(frame.panel, "ExitGameNo", "Stay", {210.0f, -200.0f}, {380.0f, 130.0f}, NoColour),
            exit, &ExitGamePopup::Close);
    // Back means stay: after the press that opened the question, another one closes it and does
    // not quit.
    RegisterPopup(manager, PopupState::ExitGame, frame, [exit] { exit->Close(); });
    return exit;
}

// Has no button, and its back handler is empty. The handler is still registered, since without it
// the key would go to an older popup entry or to the screen below.
WaitingPopup* BuildWaitingPopup(engine::GameObject* canvas, UI_Manager& manager) {
    PopupFrame frame = MakePopupFrame(canvas, "WaitingPopup", {520.0f, 420.0f});
    auto* waiting = frame.root->AddComponent<WaitingPopup>();
    waiting->popupState = manager.popupState;
    engine::GameObject* spinner = engine::GameObject::Create("Spinner", frame.panel);
    screens::Rect(spinner, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 50.0f}, {160.0f, 160.0f});
    engine::Image* ring = spinner->AddComponent<engine::Image>();
    ring->fillMethod = engine::Image::FillMethod::Radial360;
    // Covers 270 of 360 degrees; the open quarter makes the turning visible.
    ring->fillAmount(0.75f);
    ring->color = screens::YesColour;
    waiting->RotateObject = &spinner->transform();
    waiting->Rotate = {0.0f, 0.0f, 270.0f};
    Text(frame.panel, "Please wait", "Please wait...", 48.0f, {0.0f, -120.0f}, {480.0f, 90.0f});
    // Waiting is not something the back key can cancel: it takes the key and does nothing.
    RegisterPopup(manager, PopupState::Waiting, frame, [] {});
    return waiting;
}

PopupSetting* BuildSettingsPopup(engine::GameObject* canvas, UI_Manager& manager, engine::GameObject* tool) {
    PopupFrame frame = MakePopupFrame(canvas, "PopupSetting", {920.0f, 1100.0f});
    auto* settings = frame.root->AddComponent<PopupSetting>();
    settings->popupState = manager.popupState;
    settings->activeToolGM = tool;
    // A button in the panel's own colour, with its label set to the text colour below, so it looks
    // like a plain heading.
    engine::Button* secret = MakeButton(frame.panel, "SettingsSecret", "Settings", {0.0f, 450.0f},
                                        {600.0f, 120.0f}, screens::PanelColour);
    // Written out because Press takes an argument, while OnClick calls methods without one.
    secret->onClick.Add(engine::EventKey(secret), [settings] { settings->Press(0); });
    secret->gameObject().GetComponentInChildren<engine::Label>(true)->color = screens::TextColour;
    OnClick(MakeButton(frame.panel, "SettingsClose", "Close", {0.0f, -450.0f}, {420.0f, 130.0f}), settings,
            &PopupSetting::Close);
    RegisterPopup(manager, PopupState::Settings, frame, [settings] { settings->Close(); });
    return settings;
}

// Has no component of its own, so the button and the back key call the free ClosePopup through the
// manager. They read popupState when they run, so the manager must outlive the popup.
engine::GameObject* BuildNoAdsPopup(engine::GameObject* canvas, UI_Manager& manager) {
    PopupFrame frame = MakePopupFrame(canvas, "NoAds", PanelSize);
    Text(frame.panel, "Message", "No video is available\nright now.\nPlease try again later.", MessageSize,
         {0.0f, 110.0f}, {840.0f, 320.0f});
    UI_Manager* owner = &manager;
    engine::Button* ok = MakeButton(frame.panel, "NoAdsOk", "OK", {0.0f, -200.0f}, {420.0f, 130.0f});
    ok->onClick.Add(engine::EventKey(ok), [owner] { ClosePopup(*owner); });
    RegisterPopup(manager, PopupState::NoAds, frame, [owner] { ClosePopup(*owner); });
    return frame.root;
}

engine::GameObject* BuildDownLoadSongErrorPopup(engine::GameObject* canvas, UI_Manager& manager) {
    PopupFrame frame = MakePopupFrame(canvas, "DownLoadSongError", PanelSize);
    Text(frame.panel, "Message", "The song could not\nbe downloaded.\nCheck the connection\nand try again.",
         MessageSize, {0.0f, 110.0f}, {840.0f, 320.0f});
    UI_Manager* owner = &manager;
    // Shared by the button and the back key, so neither closes the popup without also asking for
    // the menu. With no state asset on the manager it only closes the popup.
    auto toMenu = [owner] {
        ClosePopup(*owner);
        if (owner->state != nullptr) owner->state->Value(GameState::Menu);
    };
    engine::Button* menu = MakeButton(frame.panel, "DownLoadSongErrorMenu", "Main menu", {0.0f, -200.0f});
    menu->onClick.Add(engine::EventKey(menu), toMenu);
    RegisterPopup(manager, PopupState::DownLoadSongError, frame, toMenu);
    return frame.root;
}

ToastMessage* BuildToast(engine::GameObject* canvas) {
    engine::GameObject* object = engine::GameObject::Create("ToastMessage", canvas);
    screens::Rect(object, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 320.0f}, {900.0f, 130.0f});
    engine::Image* back = object->AddComponent<engine::Image>();
    back->sprite = "rounded";
    back->sliced = true;
    // Lighter than the dark screens, dark enough under white text over the bright run.
    back->color = {0.3f, 0.28f, 0.5f, 0.95f};
    // With this and the group's blocksRaycasts both off, touches pass through the toast to what
    // lies under it, even while it is visible.
    back->raycastTarget = false;
    auto* group = object->AddComponent<engine::CanvasGroup>();
    group->blocksRaycasts = false;
    auto* toast = object->AddComponent<ToastMessage>();
    toast->groupMessage = group;
    toast->txtMessage = Text(object, "Text", "", 50.0f, {0.0f, 0.0f}, {860.0f, 120.0f});
    // Starts invisible through alpha alone; the object itself is not switched off here.
    group->alpha = 0.0f;
    return toast;
}

void BuildPopups(engine::GameObject* canvas, UI_Manager& manager) {
    // Has to come first: the builders copy popupState into their components. A manager that
    // already has both assets is left as it is, so one set up beforehand with its own keeps them.
    if (manager.popupState == nullptr || manager.state == nullptr) manager.WireFromCatalogue();
    BuildMessageBoxPopup(canvas, manager);
    BuildYesNoPopup(canvas, manager);
    BuildExitGamePopup(canvas, manager);
    BuildWaitingPopup(canvas, manager);
    BuildSettingsPopup(canvas, manager, &TuningPanel::Ensure()->gameObject());
    BuildNoAdsPopup(canvas, manager);
    BuildDownLoadSongErrorPopup(canvas, manager);
    BuildToast(canvas);
}
