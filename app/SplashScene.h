#pragma once
// The splash scene, built in code: the framework singletons that live for the whole run (the
// web loader, the download cache, analytics, the A/B test service), the progress bar, and the
// start-up sequence that fills the configuration and hands over to the main scene.
#include <string>

class Ruvo_Splash;

class SplashScene {
public:
    static constexpr const char* Name = "Splash";
    // Registers the splash and main scenes (once per run is enough; again is harmless).
    static void Register();
    // Registers both scenes and loads the splash: the game's own start.
    static void Load();
    // The splash component of the live splash scene, or null.
    static Ruvo_Splash* Current();
    // Logs the frames and the real time from the start of Load to the main scene's activation.
    static void ReportMainSceneActive();
};
