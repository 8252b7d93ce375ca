#pragma once
// The back key's shared handler lists: whatever popup (else screen) registered last gets the
// key. One callback runs per press.
#include <functional>
#include <vector>

#include "assets/Asset.h"
#include "screens/UI_Type.h"

class BackButtonAsset : public Asset {
public:
    using Asset::Asset;

    // A handler and the object it belongs to: two callbacks are equal when they share the owner.
    struct CallBack {
        const void* owner = nullptr;
        std::function<void()> call;
    };

    std::vector<CallBack> lstPopupCallBack;
    std::vector<CallBack> lstScreenCallBack;

    // `target` is not used (kept for callers that pass their screen).
    void RegisterBackButtonEvent(UI_Type type, const void* target, CallBack callback);
    // Removes the first callback of that owner from the type's list.
    void RemoveCallBack(UI_Type type, const void* target, const void* owner);
    // Runs the last popup callback, else the last screen callback, else nothing.
    void OnKeyBack();

private:
    std::vector<CallBack>& List(UI_Type type) {
        return type == UI_Type::Popup ? lstPopupCallBack : lstScreenCallBack;
    }
};
