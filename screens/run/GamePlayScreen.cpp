/*
 * Builds the screen shown during a run and returns pointers to its parts. The root stretches over
 * the canvas and carries UI_GamePlay; under it a centred content rectangle, which shrinks on short
 * windows, holds the progress display and the endless banner. The code here only creates objects
 * and hands UI_GamePlayCanvas and UI_EndlessMode the pieces they work with. The root and the
 * banner are left inactive for others to switch on.
 */
#include "screens/run/GamePlayScreen.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "screens/BackButtonHelper.h"
#include "screens/ToastMessageHelper.h"
#include "screens/UiParts.h"
#include "screens/run/FitToScreen.h"
#include "screens/run/UI_EndlessMode.h"
#include "screens/run/UI_GamePlay.h"
#include "screens/run/UI_GamePlayCanvas.h"

namespace {
constexpr float BarWidth = 760.0f;
// Counted upward from the centre of the content, whose top edge is at 960, so the middle of the
// bar lies 100 units below the top.
constexpr float BarY = 860.0f;

engine::Image* Picture(engine::GameObject* parent, const char* name, glm::vec2 position, glm::vec2 size,
                       const char* sprite, glm::vec4 colour) {
    engine::GameObject* object = engine::GameObject::Create(name, parent);
    screens::Rect(object, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    auto* image = object->AddComponent<engine::Image>();
    image->sprite = sprite;
    image->color = colour;
    // These pictures are for display only and must not take touches.
    image->raycastTarget = false;
    // The comparison goes through std::string because == on two char pointers would compare
    // addresses, not text.
    image->sliced = std::string(sprite) == "rounded";
    return image;
}

UI_GamePlayCanvas* BuildProgress(engine::GameObject* screen) {
    engine::GameObject* bar = engine::GameObject::Create("UI_GamePlayCanvas", screen);
    screens::Rect(bar, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    auto* canvas = bar->AddComponent<UI_GamePlayCanvas>();
    Picture(bar, "ProgressTrack", {0.0f, BarY}, {BarWidth, 26.0f}, "rounded", {1.0f, 1.0f, 1.0f, 0.25f});
    canvas->progress =
        Picture(bar, "ProgressFill", {0.0f, BarY}, {BarWidth, 26.0f}, "rounded", screens::TextColour);
    canvas->progress->fillMethod = engine::Image::FillMethod::Horizontal;
    canvas->progress->fillAmount(0.0f);
    const float marks[] = {0.3f, 0.6f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        const std::string name = "ProgressStar" + std::to_string(i + 1);
        // A mark is a fraction of the bar's width, shifted by half because positions count from
        // the centre: 0.3 gives -152, 0.6 gives 76 and 1.0 gives 380, the bar's right end.
        // progressVS needs a slot for each mark.
        canvas->progressVS[static_cast<size_t>(i)] =
            Picture(bar, name.c_str(), {(marks[i] - 0.5f) * BarWidth, BarY}, {64.0f, 64.0f}, "circle",
                    {1, 1, 1, 0.3f});
    }
    Picture(bar, "DiamondIcon", {440.0f, BarY - 90.0f}, {44.0f, 44.0f}, "circle", {0.45f, 0.85f, 1.0f, 1.0f});
    canvas->txtDiamonds =
        screens::Text(bar, "RunDiamonds", "0", 56.0f, {370.0f, BarY - 90.0f}, {120.0f, 70.0f});
    canvas->toastHelper = bar->AddComponent<ToastMessageHelper>();
    auto* back = bar->AddComponent<BackButtonHelper>();
    back->type = UI_Type::Screen;
    back->action.Add(canvas, &UI_GamePlayCanvas::OnBackKey);
    return canvas;
}

UI_EndlessMode* BuildEndlessBanner(engine::GameObject* screen) {
    // The component sits on the content object and not on the banner, so it stays active while the
    // banner is hidden.
    auto* endless = screen->AddComponent<UI_EndlessMode>();
    engine::GameObject* banner = engine::GameObject::Create("EndlessBanner", screen);
    screens::Rect(banner, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 420.0f}, {900.0f, 170.0f});
    auto* back = banner->AddComponent<engine::Image>();
    back->sprite = "rounded";
    back->sliced = true;
    back->color = {0.55f, 0.2f, 0.85f, 0.9f};
    back->raycastTarget = false;
    screens::Text(banner, "EndlessText", "Endless mode!", 84.0f, {0.0f, 0.0f}, {860.0f, 150.0f});
    banner->SetActive(false);
    endless->canvas = banner;
    return endless;
}
} // namespace

GamePlayScreen BuildGamePlayScreen(engine::GameObject* canvas) {
    GamePlayScreen built;
    built.root = engine::GameObject::Create("UI_GamePlay", canvas);
    built.root->SetActive(false);
    screens::Rect(built.root, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    // The score itself is the play scene's 3D digits (UI_GamePlay::ShowOn), over the track.
    built.score = built.root->AddComponent<UI_GamePlay>();
    engine::GameObject* content = MakeFittedContent(built.root);
    built.progress = BuildProgress(content);
    built.endless = BuildEndlessBanner(content);
    return built;
}
