/*
 * Builds a menu of song buttons and hands each press to the catalog. BuildSongListScreen makes the
 * screen hidden. When it is shown, OnEnable compares the catalog's size with the one kept from the
 * last build, and Rebuild replaces the buttons only when they differ. The back key reaches
 * AskToQuit through BackButtonHelper, and that only sets the popup state.
 */
#include "screens/UI_SongList.h"

#include <algorithm>

#include "assets/AssetRegistry.h"
#include "assets/PopupStateAsset.h"
#include "catalog/ListSongCardAsset.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "screens/BackButtonHelper.h"
#include "screens/UiParts.h"

namespace {
// Button i is centred at Top - Step * i: 560, 410, and so on down to -640 for the ninth. Buttons
// are 130 high, so a step of 150 leaves a gap of 20.
constexpr float Top = 560.0f;
constexpr float Step = 150.0f;
constexpr int32_t MostShown = 9;

std::string Caption(const SongCardData& song) {
    std::string caption = song.author.empty() ? song.title : song.title + " - " + song.author;
    switch (song.type) {
    case SongCardType::Star:
        return caption + " (stars)";
    case SongCardType::Diamond:
        return caption + " (diamonds)";
    case SongCardType::Reward:
        return caption + " (video)";
    default:
        return caption;
    }
}
} // namespace

void UI_SongList::Awake() {
    if (listSong == nullptr) listSong = AssetRegistry::Get<ListSongCardAsset>("song.catalog");
    if (popupState == nullptr) popupState = AssetRegistry::Get<PopupStateAsset>("popup.state");
}

void UI_SongList::OnEnable() {
    // built starts at -1, so the first showing builds even for an empty catalog.
    if (listSong != nullptr && listSong->Count() != built) Rebuild();
}

void UI_SongList::AskToQuit() {
    if (popupState != nullptr) popupState->Value(PopupState::ExitGame);
}

void UI_SongList::Rebuild() {
    if (content != nullptr) {
        // Gone at the end of the frame; hidden now so its buttons no longer answer to their names.
        content->SetActive(false);
        engine::GameObject::Destroy(content);
    }
    content = engine::GameObject::Create("Songs", &gameObject());
    screens::Rect(content, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    // Keeps the full size, not the number of buttons, because OnEnable compares it with Count().
    // With 12 songs, 9 buttons are made and built is 12.
    built = listSong->Count();
    // The first few songs fit the screen; the real home screen scrolls through all of them.
    for (int32_t i = 0; i < std::min(built, MostShown); ++i) {
        const SongCardData* song = listSong->Item(i);
        // A missing entry leaves its slot empty; later buttons keep the name and place of their
        // own index.
        if (song == nullptr) continue;
        engine::Button* pick = screens::MakeButton(content, ButtonName(i), Caption(*song),
                                                   {0.0f, Top - Step * static_cast<float>(i)},
                                                   {860.0f, 130.0f}, screens::NoColour);
        // The handler copies the pointer and the index, since both locals are gone by the time of
        // a press.
        ListSongCardAsset* list = listSong;
        pick->onClick.Add(engine::EventKey(pick), [list, i] { list->PlaySong(i); });
    }
}

UI_SongList* BuildSongListScreen(engine::GameObject* canvas) {
    engine::GameObject* screen = engine::GameObject::Create("UI_SongList", canvas);
    screen->SetActive(false);
    screens::Rect(screen, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    screen->AddComponent<engine::Image>()->color = {0.06f, 0.05f, 0.14f, 1.0f};
    screens::Text(screen, "Title", "Orbalo", 110.0f, {0.0f, 780.0f}, {1000.0f, 160.0f});
    auto* menu = screen->AddComponent<UI_SongList>();
    auto* back = screen->AddComponent<BackButtonHelper>();
    back->type = UI_Type::Screen;
    back->action.Add(menu, &UI_SongList::AskToQuit);
    return menu;
}
