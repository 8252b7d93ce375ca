#pragma once
// The current theme on the play scene: its sky, fog, platform, rim, ball and decoration colours,
// taken again whenever the current theme changes (the shop's pick shows on the next frame). The
// theme's decorations float at both sides of the track and travel with the camera.
class PlayScene;

class PlaySceneTheme {
public:
    // Follows the current theme (once, right after the look dressed the scene).
    static void Follow(const PlayScene& scene);
};
