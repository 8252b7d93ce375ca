/*
 * Builds the splash objects under the given root: one canvas object holding the background, two
 * lines of text and the progress bar. The returned fill does not move by itself;
 * Ruvo_Splash::UpdateProgress widens it.
 */
#include "screens/SplashScreenBuilder.h"

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "screens/UiParts.h"

engine::RectTransform* BuildSplashScreen(engine::GameObject* root) {
    engine::GameObject* screen = engine::GameObject::Create("Ruvo_Splash", root);
    screens::AddScreenCanvas(screen, 50);
    engine::GameObject* back = engine::GameObject::Create("Background", screen);
    // Corners at 0 and 1 with no offsets stretch the background over its whole parent.
    screens::Rect(back, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    back->AddComponent<engine::Image>()->color = {0.06f, 0.05f, 0.14f, 1.0f};
    screens::Text(screen, "Title", "Orbalo", 150.0f, {0.0f, 260.0f}, {1000.0f, 220.0f});
    screens::Text(screen, "Tagline", "Hop to the beat", 56.0f, {0.0f, 100.0f}, {1000.0f, 100.0f})->color = {
        0.8f, 0.8f, 0.95f, 1.0f};
    return screens::MakeProgressBar(screen, {0.0f, -400.0f});
}
