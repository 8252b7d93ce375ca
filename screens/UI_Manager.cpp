/*
 * Keeps the visible screen and popups in step with the shared game state and popup state.
 * Listeners added in OnEnable drive both: a game state picks the visual state of the same name,
 * and a popup state opens its matching entries and closes the others. Start shows the current
 * state's screen, since a listener hears only later changes, and sets up the first-launch song and
 * the touch check. If a journal is attached, it records what appears. Losing focus or lifting the
 * finger can also move a running game to the hold state.
 */
#include "screens/UI_Manager.h"

#include "analytics/Ruvo_Analytics.h"
#include "assets/AssetRegistry.h"
#include "assets/BoolAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/PopupStateAsset.h"
#include "audio/AudioWrapper.h"
#include "catalog/ListSongCardAsset.h"
#include "catalog/PlayerDataAsset.h"
#include "catalog/SongCardAsset.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/SceneManager.h"
#include "engine/VisualState.h"
#include "engine/tween/Tweens.h"
#include "screens/ScreenJournal.h"
#include "startup/Async.h"

namespace {
template <class K> void Wire(K*& field, const char* name) {
    if (field == nullptr) field = AssetRegistry::Get<K>(name);
}

// Reads an optional asset, giving the fallback when the pointer is null; decltype makes the
// fallback the asset's own value type.
template <class A> auto ValueOf(A* asset, decltype(asset->Value()) fallback) {
    return asset != nullptr ? asset->Value() : fallback;
}
} // namespace

void UI_Manager::WireFromCatalogue() {
    Wire(state, "game.state");
    Wire(popupState, "popup.state");
    Wire(playerData, "player.data");
    Wire(willCheckTutorial, "tutorial.will.check");
    Wire(isAutoPlay, "run.autoplay");
    Wire(isTouch, "input.is.touch");
    Wire(listSong, "song.catalog");
    Wire(curSong, "song.selected");
}

// With a startup scene named but no music player present, this object only loads that scene. The
// standIn flag then makes OnEnable and Start return early, so it neither listens nor shows a
// screen.
void UI_Manager::Awake() {
    if (!startupScene.empty() && AudioWrapper::Instance() == nullptr) {
        standIn = true;
        engine::SceneManager::LoadScene(startupScene);
        return;
    }
    WireFromCatalogue();
}

void UI_Manager::OnEnable() {
    if (standIn) return;
    if (state != nullptr) state->AddListener(this, &UI_Manager::RefreshUI);
    if (popupState != nullptr) popupState->AddListener(this, &UI_Manager::PopupStateChanged);
}

void UI_Manager::OnDisable() {
    if (state != nullptr) state->RemoveListener(this, &UI_Manager::RefreshUI);
    if (popupState != nullptr) popupState->RemoveListener(this, &UI_Manager::PopupStateChanged);
}

// The touch listener is added in Start, not OnEnable, so it stays through a disable and is removed
// only here.
void UI_Manager::OnDestroy() {
    if (listeningToTouch && isTouch != nullptr) isTouch->RemoveListener(this, &UI_Manager::OnTouch);
    listeningToTouch = false;
}

void UI_Manager::Start() {
    if (standIn) return;
    // The screen of the state the game is already in (at launch: the menu).
    if (state != nullptr) ShowScreen(state->Value());
    if (playerData != nullptr) Ruvo_Analytics::LogSessionStar(playerData->Data().totalStar());
    if (engine::Prefs::GetInt("firsttime_tutorial", 0) == 0 && isTouch != nullptr) {
        isTouch->AddListener(this, &UI_Manager::OnTouch);
        listeningToTouch = true;
    }
    // The deferred call may run after this object is destroyed; the Ref then tests false and
    // nothing happens.
    engine::Ref<UI_Manager> self(this);
    Async::Call([self] {
        if (self) self->EnterTutorialOnFirstLaunch();
    });
}

// Plays the first catalog song once per installation's saved prefs. Without a song list the flag
// stays unset, so a later launch tries again.
void UI_Manager::EnterTutorialOnFirstLaunch() {
    if (engine::Prefs::GetInt("EnterTutorial", 0) != 0 || listSong == nullptr) return;
    listSong->PlaySong(0);
    engine::Prefs::SetInt("EnterTutorial", 1);
}

// The journal gets every state change, even one that has no look and leaves the screen as it was.
void UI_Manager::RefreshUI(GameState newState) {
    if (journal != nullptr) journal->screens.emplace_back(EnumName(newState));
    ShowScreen(newState);
}

void UI_Manager::ShowScreen(GameState newState) {
    const std::string_view name = EnumName(newState);
    if (vs == nullptr) return;
    const int look = vs->IndexOf(name);
    // A state without a look of its own (a passing one such as Start) keeps the screen shown.
    if (look < 0) return;
    // Collected before SetState, because afterwards the newly shown objects could not be told from
    // those already active. An object shared by both looks is therefore not journaled again.
    std::vector<engine::GameObject*> appearing;
    for (const auto& shown : vs->states()[static_cast<std::size_t>(look)].show)
        if (shown && !shown->activeSelf()) appearing.push_back(shown.get());
    vs->SetState(look);
    if (journal != nullptr)
        for (engine::GameObject* object : appearing)
            JournalView(*object);
}

void UI_Manager::JournalView(const engine::GameObject& screen) {
    journal->views.push_back(screen.name());
    JournalParts(screen);
}

// Walks depth first, a parent before its children. An inactive child hides its whole subtree, so
// nothing below it is recorded.
void UI_Manager::JournalParts(const engine::GameObject& parent) {
    for (const engine::GameObject* child : parent.children()) {
        if (!child->activeSelf()) continue;
        if (child->CompareTag(JournaledPartTag)) journal->views.push_back(child->name());
        JournalParts(*child);
    }
}

// A value that matches no entry closes every open popup. Entries already shrinking are left to
// finish.
void UI_Manager::PopupStateChanged(PopupState newState) {
    if (journal != nullptr && newState != PopupState::None) journal->popups.emplace_back(EnumName(newState));
    for (Popup& entry : popup) {
        if (!entry.popup) continue;
        if (entry.state == newState)
            Show(entry);
        else if (entry.popup->activeSelf() && !entry.hiding)
            Hide(entry);
    }
}

void UI_Manager::Show(Popup& entry) {
    if (entry.popup->activeSelf() && !entry.hiding) return; // already open: no second animation
    // A popup reopened while it shrinks is still active: it grows again from its current scale and
    // is not journaled twice. Clearing the flag also keeps the earlier hide's completion from
    // switching it off.
    const bool wasHiding = entry.hiding;
    entry.hiding = false;
    if (!wasHiding) {
        entry.popup->SetActive(true);
        if (journal != nullptr) journal->views.push_back(entry.popup->name());
    }
    if (entry.tweenObject == nullptr) return;
    engine::Tweens::Kill(*entry.tweenObject);
    if (!wasHiding) entry.tweenObject->localScale(glm::vec3(0.0f));
    // Real time: a popup opens just the same over a paused game.
    engine::Tweens::Scale(*entry.tweenObject, 1.0f, ShowPopupTime).SetRealTime();
}

// Without a tween object the popup goes off at once. Otherwise it stays active while it shrinks,
// with hiding set, and the completion deactivates it.
void UI_Manager::Hide(Popup& entry) {
    if (entry.tweenObject == nullptr) {
        entry.popup->SetActive(false);
        return;
    }
    entry.hiding = true;
    engine::Tweens::Kill(*entry.tweenObject);
    engine::GameObject* object = entry.popup.get();
    // Used only as an address to compare, never dereferenced, since the list may have changed by
    // the time the tween ends.
    const Popup* at = &entry;
    engine::Ref<UI_Manager> self(this);
    auto done = [self, object, at] {
        if (!self) return;
        // The list may have been changed meanwhile: find the entry again.
        for (Popup& e : self->popup)
            if (&e == at && e.popup.get() == object && e.hiding) {
                e.hiding = false;
                object->SetActive(false);
            }
    };
    engine::Tweens::Scale(*entry.tweenObject, 0.0f, HidePopupTime).SetRealTime().OnComplete(done);
}

// Acts on release only: lifting the finger holds the game if the tutorial check is on, autoplay is
// off, the state is Play and the selected song has the id of the catalog's first one.
void UI_Manager::OnTouch(bool touching) {
    if (touching || state == nullptr) return;
    if (!ValueOf(willCheckTutorial, false) || ValueOf(isAutoPlay, false)) return;
    if (state->Value() != GameState::Play || listSong == nullptr || listSong->Count() == 0) return;
    const SongCardData* first = listSong->Item(0);
    if (first == nullptr || curSong == nullptr || curSong->Value().id != first->id) return;
    state->Value(GameState::Hold_Tutorial);
}

void UI_Manager::HoldRunningGame() {
    if (state != nullptr && state->Value() == GameState::Play) state->Value(GameState::Hold_Tutorial);
}

// Regaining focus does not resume play; the game stays held until something else changes the
// state.
void UI_Manager::OnApplicationFocus(bool focused) {
    if (!focused) HoldRunningGame();
}

// Runs on pausing and resuming alike. On resuming, a game already held is not in Play, so nothing
// changes.
void UI_Manager::OnApplicationPause(bool) {
    HoldRunningGame();
}
