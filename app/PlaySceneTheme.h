#pragma once
// The current theme on the play scene: its sky, fog, platform, rim, ball, scenery and spectrum
// bar colours, taken again whenever the current theme changes (the shop's pick shows on the next
// frame). The theme's own decorations come with its template (ThemeTemplates).
class PlayScene;

class PlaySceneTheme {
public:
    // Follows the current theme (once, right after the look dressed the scene).
    static void Follow(const PlayScene& scene);
};
