/*
 * Keeps one list of handlers per type and treats each as a stack: registering appends, a key press
 * runs the last entry, and popups go before screens.
 */
#include "screens/BackButtonAsset.h"

#include <algorithm>

#include "engine/Log.h"

void BackButtonAsset::RegisterBackButtonEvent(UI_Type type, const void*, CallBack callback) {
    List(type).push_back(std::move(callback));
}

void BackButtonAsset::RemoveCallBack(UI_Type type, const void*, const void* owner) {
    std::vector<CallBack>& list = List(type);
    // Searches from the front, so of two entries with the same owner the older one goes.
    auto it = std::find_if(list.begin(), list.end(), [owner](const CallBack& c) { return c.owner == owner; });
    if (it != list.end()) list.erase(it);
}

void BackButtonAsset::OnKeyBack() {
    // A copy: the handler usually closes its popup, which takes it out of the list.
    if (!lstPopupCallBack.empty()) {
        CallBack last = lstPopupCallBack.back();
        engine::Log::Info("Invole lstPopupCallBack");
        // A popup entry with an empty call still takes the key: the screen list is not tried.
        if (last.call) last.call();
    } else if (!lstScreenCallBack.empty()) {
        engine::Log::Info("Invole lstScreenCallBack");
        CallBack last = lstScreenCallBack.back();
        if (last.call) last.call();
    }
}
