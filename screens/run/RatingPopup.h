#pragma once
// The rating question (popup state Rating), shown once per installation after the first
// three-star result on a song other than the first one. Five stars open the store page; fewer
// ask what could be better, then thank the player.
//   RatingPopup* rating = BuildRatingPopup(popupCanvas, *manager);
// Buttons: "RatingStar1" .. "RatingStar5", "RatingSubmit", "RatingSend", "RatingClose".
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"

class PopupStateAsset;
class UI_Manager;
namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class Label;
} // namespace engine

class RatingPopup : public engine::Component {
public:
    PopupStateAsset* popupStateAsset = nullptr;
    engine::Label* txtSubmitStar = nullptr;
    engine::CanvasGroup* group = nullptr;
    // The popup's looks: 0 the stars, 1 the feedback question, 2 the thanks.
    std::vector<engine::GameObject*> popupState;
    std::vector<engine::Image*> vsStar; // lit up to the chosen star
    bool wasSetStar = false;
    int star = 0;

    // Opens the store page; the desktop logs the address (a test may watch it).
    static std::function<void(const std::string&)>& OpenStorePage();
    static std::string StoreAddress();

    void SetStar(int value);
    void SubmitStar();
    void OnSubmit();
    void ClosePopup();

    void Awake() override;
    void OnEnable() override;

private:
    void Look(size_t index);
};

RatingPopup* BuildRatingPopup(engine::GameObject* canvas, UI_Manager& manager);
