#pragma once
// The splash drawn: the game's name and the start-up's progress bar on a canvas of its own.
//   splash->fillArea = BuildSplashScreen(splashRoot);
namespace engine {
class GameObject;
class RectTransform;
} // namespace engine

// Returns the bar's fill for Ruvo_Splash::fillArea.
engine::RectTransform* BuildSplashScreen(engine::GameObject* root);
