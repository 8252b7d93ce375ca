#pragma once
// The waiting spinner (popup state Waiting) shown while a rewarded video or a request is
// pending. While it shows, OnUpdate is told every half second; after TimeOut seconds it calls
// OnLoadingTimeOut, or closes itself when nobody has joined that. Any other popup state stops
// it; closing it puts TimeOut back to 3 seconds.
#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Task.h"

class PopupStateAsset;
enum class PopupState : int32_t;
namespace engine {
class Transform;
}

class WaitingPopup : public engine::Component {
public:
    struct Shared {
        float TimeOut = 3.0f;
        engine::Event<> OnUpdate;
        engine::Event<> OnLoadingTimeOut;
    };
    static Shared& shared();
    static float& TimeOut() { return shared().TimeOut; }
    static engine::Event<>& OnUpdate() { return shared().OnUpdate; }
    static engine::Event<>& OnLoadingTimeOut() { return shared().OnLoadingTimeOut; }

    PopupStateAsset* popupState = nullptr;
    engine::Transform* RotateObject = nullptr;
    glm::vec3 Rotate{0.0f, 0.0f, 15.0f};
    engine::TaskHandle routineWaiting;

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPopupState(PopupState state);
    engine::Task Waiting();
};
