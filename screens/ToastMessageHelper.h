#pragma once
// Shows a toast from a button or a back-key handler.
#include <string>

#include "engine/Component.h"

class ToastMessageHelper : public engine::Component {
public:
    static constexpr const char* CannotBackText = "You cannot back here";

    std::string ToastText;

    void ShowToastText();
    void ShowCannotBackToast();
};
