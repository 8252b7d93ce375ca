#pragma once
// The yes/no question (popup state YesNo). The caller sets Title and Content and joins OnYes and
// OnNo (remove, then add) before opening it, and leaves them in its handler.
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"

class PopupStateAsset;
namespace engine {
class Label;
}

class YesNoPopup : public engine::Component {
public:
    struct Shared {
        std::string Title;
        std::string Content;
        engine::Event<> OnYes;
        engine::Event<> OnNo;
    };
    static Shared& shared();
    static std::string& Title() { return shared().Title; }
    static std::string& Content() { return shared().Content; }
    static engine::Event<>& OnYes() { return shared().OnYes; }
    static engine::Event<>& OnNo() { return shared().OnNo; }

    engine::Label* title = nullptr;
    engine::Label* content = nullptr;
    // Closes the question when nobody answers it (no member joined).
    PopupStateAsset* popupState = nullptr;

    void OnEnable() override;
    void Yes();
    void No();

private:
    void Answer(engine::Event<>& answer);
};
