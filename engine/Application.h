#pragma once
// The engine's play flag: true while the game runs, false in authoring tools, which edit the
// stored values of shared assets.
namespace engine {

class Application {
public:
    static bool IsPlaying();
    static void SetPlaying(bool playing);
};

} // namespace engine
