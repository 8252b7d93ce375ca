/*
 * Assembles the screens for playing one's own songs: the import card, the file browser popup with
 * its pooled rows, and two permission popups. The builders create objects, fill the components'
 * pointers from AssetRegistry and connect the clicks; what a click does is left to components such
 * as UI_FileBrowser, FileCard and OpenFileBrowser. VisualState components choose which captions
 * and areas show. The import card has to exist first, since the permission popups and the drop
 * handler refer to it and need it to outlive them.
 */
#include "screens/filebrowser/FileBrowserBuilder.h"

#include <string>

#include "assets/AssetRegistry.h"
#include "assets/BoolAsset.h"
#include "assets/IntAsset.h"
#include "assets/PopupStateAsset.h"
#include "catalog/ListSongCardAsset.h"
#include "catalog/RecycleView.h"
#include "catalog/RecycleView_ScrollRect.h"
#include "engine/GameObject.h"
#include "engine/VisualState.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollArea.h"
#include "localsongs/ListFileAsset.h"
#include "localsongs/OpenFileBrowser.h"
#include "localsongs/Ruvo_FileBrowser.h"
#include "screens/MessageAsset.h"
#include "screens/PopupBuilders.h"
#include "screens/UI_Manager.h"
#include "screens/UiParts.h"
#include "screens/filebrowser/FileCard.h"
#include "screens/filebrowser/FileDropImport.h"
#include "screens/filebrowser/ListFileView.h"
#include "screens/filebrowser/UI_FileBrowser.h"

using screens::MakeButton;
using screens::PopupFrame;
using screens::Rect;
using screens::Text;

namespace {

constexpr glm::vec2 BrowserSize{1000.0f, 1600.0f};
constexpr glm::vec2 QuestionSize{920.0f, 640.0f};
// The distance from one row to the next; MakeCard makes the row itself 10 shorter, which leaves
// the gap between rows.
constexpr float CardHeight = 130.0f;
constexpr float ListHeight = 1120.0f;
// 1120 / 130 is about 8.6, so at most ten rows touch the view at once: eight whole and a part of
// one at each edge. Check this number again when either height changes.
constexpr int PoolSize = 10; // more cards than fit the list's height

template <class F> void OnClick(engine::Button* button, F&& action) {
    button->onClick.Add(engine::EventKey(button), std::forward<F>(action));
}

// Text on a light button reads dark, as the buttons' own captions do.
engine::Label* Dark(engine::Label* label) {
    label->color = {0.12f, 0.12f, 0.22f, 1.0f};
    return label;
}

// Two captions on one button, one shown per look of `visual`.
void TwoLooks(engine::VisualState* visual, engine::GameObject* first, engine::GameObject* second) {
    visual->AddState("First", {first}, {second});
    visual->AddState("Second", {second}, {first});
}

// What an import works on: the catalog, the popups, and the message box for a failure.
LocalSongImport::Context ImportContext() {
    MessageAsset* message = AssetRegistry::Get<MessageAsset>(MessageAsset::AssetName);
    return {AssetRegistry::Get<ListSongCardAsset>("song.catalog"),
            AssetRegistry::Get<PopupStateAsset>("popup.state"), [message](const std::string& text) {
                // The test runs when a failure is reported, not when the context is made; with no
                // message asset the failure passes without a box.
                if (message != nullptr) message->ShowMessage(MessageData{text, true, false, true});
            }};
}

// One row: the name, the folder it is in, and a mark that tells folders from songs.
FileCard* MakeCard(engine::GameObject* content, int slot) {
    ListFileAsset* files = AssetRegistry::Get<ListFileAsset>("localsong.files");
    // The caption is left empty because the row gets its own name and path labels below.
    engine::Button* row = MakeButton(content, "FileCard" + std::to_string(slot), "", {0.0f, 0.0f},
                                     {920.0f, CardHeight - 10.0f}, screens::NoColour);
    engine::GameObject* object = &row->gameObject();
    auto* rect = object->GetComponent<engine::RectTransform>();
    // Anchored to the top centre of the content, so a row's position is measured from the edge
    // where the list begins.
    rect->anchorMin({0.5f, 1.0f});
    rect->anchorMax({0.5f, 1.0f});
    auto* card = object->AddComponent<FileCard>();
    card->listFileAsset = files;
    const LocalSongImport::Context context = ImportContext();
    card->listSongCardAsset = context.catalog;
    card->popupState = context.popupState;
    card->showMessage = context.showMessage;
    // The full distance between rows, 130, and not the 120 of the button.
    card->cardHeight = CardHeight;
    card->rectTransform = rect;
    // The row is 920 wide and the labels start 110 from its left edge, clear of the marks, which
    // end at 80. The name's box ends where the path's begins, 12 below the middle, so neither can
    // grow without moving the other.
    card->fileName = Dark(Text(object, "Name", "", 44.0f, {40.0f, 18.0f}, {780.0f, 60.0f}));
    card->filePath = Dark(Text(object, "Path", "", 26.0f, {40.0f, -32.0f}, {780.0f, 40.0f}));
    // The path's box is one line high, so a long path must not break into a second line.
    card->filePath->wrap = false;
    card->fileName->alignment = engine::Label::Alignment::Left;
    card->filePath->alignment = engine::Label::Alignment::Left;
    engine::GameObject* folderMark = engine::GameObject::Create("FolderMark", object);
    Rect(folderMark, {0.0f, 0.5f}, {0.0f, 0.5f}, {50.0f, 0.0f}, {60.0f, 44.0f});
    folderMark->AddComponent<engine::Image>()->color = {1.0f, 0.8f, 0.35f, 1.0f};
    engine::GameObject* songMark = engine::GameObject::Create("SongMark", object);
    Rect(songMark, {0.0f, 0.5f}, {0.0f, 0.5f}, {50.0f, 0.0f}, {44.0f, 44.0f});
    songMark->AddComponent<engine::Image>()->color = {0.45f, 0.8f, 1.0f, 1.0f};
    card->fileVS = object->AddComponent<engine::VisualState>();
    // The folder mark is the first look and the song mark the second; swapping the arguments would
    // swap the marks for whatever sets fileVS.
    TwoLooks(card->fileVS, folderMark, songMark);
    // The card is on the same object as the button, so the bare pointer lasts as long as the click
    // can come.
    OnClick(row, [card] { card->OnItemClicked(); });
    return card;
}

// The scrolling list of cards, under the popup's panel.
ListFileView* MakeList(engine::GameObject* panel) {
    engine::GameObject* list = engine::GameObject::Create("Files", panel);
    Rect(list, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, -60.0f}, {940.0f, ListHeight});
    list->AddComponent<engine::Image>()->color = {0.0f, 0.0f, 0.0f, 0.15f};
    engine::GameObject* content = engine::GameObject::Create("Content", list);
    engine::RectTransform* contentRect =
        Rect(content, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, ListHeight});
    // With the pivot on the top edge, a change of height extends the content downwards and leaves
    // the first row where it is.
    contentRect->pivot({0.5f, 1.0f});
    auto* scroll = list->AddComponent<engine::ScrollArea>();
    scroll->horizontal = false;
    scroll->content(contentRect);

    auto* view = list->AddComponent<ListFileView>();
    view->content = content;
    view->poolSize = PoolSize;
    view->recycleView = list->AddComponent<RecycleView>();
    auto* binding = list->AddComponent<RecycleView_ScrollRect>();
    binding->view = view->recycleView;
    binding->scrollRect = scroll;
    binding->Viewport = list->GetComponent<engine::RectTransform>();
    binding->Content = contentRect;
    // The number of rows is read from an asset, so it can change without rebuilding the list,
    // while the row height is a constant. The height must be the same CardHeight the rows were
    // built with.
    binding->totalItem = {VariableMode::Asset, 0, AssetRegistry::Get<IntAsset>("localsong.files.count")};
    binding->itemHeight = {VariableMode::Constant, CardHeight, nullptr};
    view->scrollBinding = binding;
    int made = 0;
    // The counter is the lambda's own copy, which is why it is mutable; the local made is gone
    // after this function returns. Rows are named FileCard0, FileCard1 and so on in the order they
    // are created.
    view->cardTemplate = [made](engine::GameObject* parent) mutable { return MakeCard(parent, made++); };
    return view;
}

} // namespace

OpenFileBrowser* BuildImportCard(engine::GameObject* parent, glm::vec2 position) {
    engine::Button* button = MakeButton(parent, "ImportSong", "", position, {860.0f, 130.0f});
    engine::GameObject* object = &button->gameObject();
    auto* card = object->AddComponent<OpenFileBrowser>();
    card->WireFromCatalogue();
    card->card = object;
    engine::GameObject* free =
        &Dark(Text(object, "Free", "Play your own song (free)", 44.0f, {0, 0}, {820, 120}))->gameObject();
    engine::GameObject* video =
        &Dark(Text(object, "Video", "Play your own song (video)", 44.0f, {0, 0}, {820, 120}))->gameObject();
    engine::GameObject* diamonds =
        &Dark(Text(object, "Diamonds", "Play your own song (diamonds)", 44.0f, {0, 0}, {820, 120}))
             ->gameObject();
    card->cardState = object->AddComponent<engine::VisualState>();
    // The three captions lie on the same spot, so each state hides the other two. A fourth caption
    // would have to be added to the hidden list of each of these states.
    card->cardState->AddState("Free", {free}, {video, diamonds});
    card->cardState->AddState("Video", {video}, {free, diamonds});
    card->cardState->AddState("Diamonds", {diamonds}, {free, video});
    OnClick(button, [card] { card->OnOpenFileBrowser(); });
    return card;
}

UI_FileBrowser* BuildFileBrowserPopup(engine::GameObject* canvas, UI_Manager& manager) {
    // The click and back handlers keep this pointer after the function returns, so the manager has
    // to outlive the popup.
    UI_Manager* owner = &manager;
    PopupFrame frame = screens::MakePopupFrame(canvas, "UI_FileBrowser", BrowserSize);
    engine::GameObject* panel = frame.panel;
    auto* browser = frame.root->AddComponent<UI_FileBrowser>();
    browser->listFileAsset = AssetRegistry::Get<ListFileAsset>("localsong.files");
    browser->enbaleAutoSearch = AssetRegistry::Get<BoolAsset>("localsong.auto.search");
    Text(panel, "Title", "Your music", 64.0f, {0.0f, 720.0f}, {900.0f, 100.0f});
    browser->currentPath = Text(panel, "CurrentPath", "", 32.0f, {0.0f, 610.0f}, {900.0f, 60.0f});
    // Placed exactly over the current path; contentState below shows one of the two at a time.
    browser->searchProgress = Text(panel, "SearchProgress", "", 32.0f, {0.0f, 610.0f}, {900.0f, 60.0f});
    browser->listFileView = MakeList(panel);
    engine::GameObject* files = &browser->listFileView->gameObject();
    engine::GameObject* looking =
        &Text(panel, "Looking", "Looking for music...", 48.0f, {0.0f, 0.0f}, {900.0f, 100.0f})->gameObject();

    engine::Button* back = MakeButton(panel, "FileBrowserBack", "Up", {-300.0f, -700.0f}, {300.0f, 120.0f});
    // Calls OnBack directly. The test for an empty path, which closes the popup, is only in the
    // back action registered at the end.
    OnClick(back, [browser] { browser->OnBack(); });
    // Built without a caption: the two labels added below take its place, and searchBtnVS picks
    // one.
    engine::Button* search = MakeButton(panel, "FileBrowserSearch", "", {50.0f, -700.0f}, {340.0f, 120.0f});
    engine::GameObject* searchCaption =
        &Dark(Text(&search->gameObject(), "Search", "Search all", 44.0f, {0, 0}, {320, 110}))->gameObject();
    engine::GameObject* stopCaption =
        &Dark(Text(&search->gameObject(), "Stop", "Stop", 44.0f, {0, 0}, {320, 110}))->gameObject();
    // One handler serves both captions, so it is up to OnRefresh to tell a start from a stop.
    OnClick(search, [browser] { browser->OnRefresh(); });
    OnClick(MakeButton(panel, "FileBrowserClose", "Close", {370.0f, -700.0f}, {220.0f, 120.0f},
                       screens::NoColour),
            [owner] { ClosePopup(*owner); });

    // List, Idle and Opening show the same objects here; only Looking replaces the file list with
    // the text. The names still have to exist separately for whoever sets the state.
    browser->state = frame.root->AddComponent<engine::VisualState>();
    browser->state->AddState("List", {files}, {looking});
    browser->state->AddState("Looking", {looking}, {files});
    browser->state->AddState("Idle", {files}, {looking});
    browser->state->AddState("Opening", {files}, {looking});
    engine::GameObject* path = &browser->currentPath->gameObject();
    engine::GameObject* progress = &browser->searchProgress->gameObject();
    // A second, independent switch for the top line and the Up button: while searching, the
    // progress replaces the path and Up is hidden, whichever state the list is in.
    browser->contentState = panel->AddComponent<engine::VisualState>();
    browser->contentState->AddState("Browsing", {&back->gameObject(), path}, {progress});
    browser->contentState->AddState("Searching", {progress}, {&back->gameObject(), path});
    browser->contentState->AddState("Opening", {&back->gameObject(), path}, {progress});
    browser->searchBtnVS = search->gameObject().AddComponent<engine::VisualState>();
    TwoLooks(browser->searchBtnVS, searchCaption, stopCaption);
    // Back goes up a folder; from the drives it closes the browser.
    RegisterPopup(manager, PopupState::FileBrowser, frame, [browser, owner] {
        if (Ruvo_FileBrowser::CurrentPath().empty())
            ClosePopup(*owner);
        else
            browser->OnBack();
    });
    return browser;
}

engine::GameObject* BuildPermissionPopup(engine::GameObject* canvas, UI_Manager& manager,
                                         OpenFileBrowser& card) {
    UI_Manager* owner = &manager;
    PopupFrame frame = screens::MakePopupFrame(canvas, "Permission", QuestionSize);
    Text(frame.panel, "Message", "To play your own songs, the game needs to read your music files.", 50.0f,
         {0.0f, 110.0f}, {840.0f, 320.0f});
    // The lambda refers to the card itself and not to this function's parameter, so it holds for
    // as long as that component lives. It only asks for the permission and does not close the
    // popup here.
    OnClick(MakeButton(frame.panel, "PermissionAllow", "Allow", {-210.0f, -200.0f}, {380.0f, 130.0f}),
            [&card] { card.RequestPermission(); });
    OnClick(MakeButton(frame.panel, "PermissionLater", "Later", {210.0f, -200.0f}, {380.0f, 130.0f},
                       screens::NoColour),
            [owner] { ClosePopup(*owner); });
    // The back action does the same as Later: the popup closes and nothing is requested.
    RegisterPopup(manager, PopupState::Permission, frame, [owner] { ClosePopup(*owner); });
    return frame.root;
}

engine::GameObject* BuildPermissionRemindPopup(engine::GameObject* canvas, UI_Manager& manager,
                                               OpenFileBrowser& card) {
    UI_Manager* owner = &manager;
    PopupFrame frame = screens::MakePopupFrame(canvas, "PermissionRemind", QuestionSize);
    Text(frame.panel, "Message", "Reading your music was not allowed. You can allow it in the settings.",
         50.0f, {0.0f, 110.0f}, {840.0f, 320.0f});
    // As with Allow, the handler leaves the popup open; Close and the back action are what close
    // it from here.
    OnClick(
        MakeButton(frame.panel, "PermissionRemindSettings", "Settings", {-210.0f, -200.0f}, {380.0f, 130.0f}),
        [&card] { card.OpenSystemSetting(); });
    OnClick(MakeButton(frame.panel, "PermissionRemindClose", "Close", {210.0f, -200.0f}, {380.0f, 130.0f},
                       screens::NoColour),
            [owner] { ClosePopup(*owner); });
    RegisterPopup(manager, PopupState::PermissionRemind, frame, [owner] { ClosePopup(*owner); });
    return frame.root;
}

// Call this after BuildImportCard, with the card it returned. The pointers the popup builders
// return are not needed here, as the popups are built under the canvas and registered with the
// manager.
void BuildFileBrowserPopups(engine::GameObject* canvas, UI_Manager& manager, OpenFileBrowser& card) {
    // Attached to the canvas and not to a popup, so it does not depend on the browser being open.
    auto* drop = canvas->AddComponent<FileDropImport>();
    drop->card = &card;
    // Copied now, so the card must have its gameState already; a later change to the card's
    // pointer would not reach the drop handler.
    drop->gameState = card.gameState;
    // The same kind of context as the rows get, so a dropped file and a clicked one work on the
    // same catalog and report failures through the same message asset.
    drop->context = ImportContext();
    BuildFileBrowserPopup(canvas, manager);
    BuildPermissionPopup(canvas, manager, card);
    BuildPermissionRemindPopup(canvas, manager, card);
}
