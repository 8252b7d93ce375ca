#pragma once
// The run's progress bar with its three stars and the diamonds of the run: the bar fills with
// the ball's platform over the chart's last one; the stars light at 30 %, 60 % and 100 % of the
// way (the platforms that carry the star markers on the track). The back key in play says that
// going back is not possible now.
#include <array>
#include <cstdint>
#include <string>

#include "assets/GameState.h"
#include "engine/Component.h"

class GameStateAsset;
class IntAsset;
class ToastMessageHelper;
namespace engine {
class Image;
class Label;
} // namespace engine

class UI_GamePlayCanvas : public engine::Component {
public:
    engine::Image* progress = nullptr;
    GameStateAsset* gameState = nullptr;
    IntAsset* endNoteIndex = nullptr;
    IntAsset* currentNoteIndex = nullptr;
    std::array<engine::Image*, 3> progressVS{};
    std::string sprtStarGrey = "circle";
    std::string sprtHighlight = "circle";
    ToastMessageHelper* toastHelper = nullptr;
    int32_t v90 = 0;
    int32_t v60 = 0;
    int32_t v30 = 0;
    // The diamonds collected in the run, shown beside the bar.
    IntAsset* runDiamonds = nullptr;
    engine::Label* txtDiamonds = nullptr;

    void OnCurrentNoteChanged(int32_t index);
    void TweenStar(engine::Image& image);
    void OnBackKey();
    // How many stars are lit.
    int32_t StarsShown() const { return starsShown; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnState(GameState) {}
    void OnDiamonds(int32_t value);
    int32_t starsShown = 0;
};
