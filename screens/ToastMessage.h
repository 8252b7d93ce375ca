#pragma once
// The toast: a short text that fades in, stays a second and fades out. One instance; a second
// toast while one shows replaces the text and starts the timing again.
//   ToastMessage::ShowMessage("You cannot back here");
#include <string>

#include "engine/Component.h"

namespace engine {
class CanvasGroup;
class Label;
} // namespace engine

class ToastMessage : public engine::Component {
public:
    static constexpr const char* TWEEN_TOAST_ID = "TWEEN_TOAST_MESSAGE";

    engine::Label* txtMessage = nullptr;
    engine::CanvasGroup* groupMessage = nullptr;
    float TimeFadeIn = 0.2f;
    float TimeFadeOut = 0.35f;
    float TimeShow = 1.0f;

    // Nothing without an instance.
    static void ShowMessage(const std::string& text);
    static ToastMessage* Api();

    void Awake() override;
    void OnDestroy() override;

private:
    void Show(const std::string& text);
};
