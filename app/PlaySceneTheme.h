#pragma once
// The current theme on the play scene: its sky, fog, platform, rim, ball, scenery, spectrum bar
// and decoration colours, taken again whenever the current theme changes (the shop's pick shows
// on the next frame). The theme's decorations are gems floating at both sides of the track on a
// ring of world tiles: during a run they follow the ball down the track, on the menu they drift
// past on their own (menu.scroll.speed), and a theme that the graphics A/B option leaves without
// its decorations (theme.environments.hidden) shows none.
class PlayScene;

class PlaySceneTheme {
public:
    // Follows the current theme (once, right after the look dressed the scene).
    static void Follow(const PlayScene& scene);
};
