#pragma once
// The splash's authoring values (resources/tables/splash.json): the main scene's name, the
// configuration addresses, the assets the start-up fills, the built-in fallback texts and the
// saved assets to restore. Applied to a Ruvo_Splash by name through the asset catalogue.
#include <string>

class Ruvo_Splash;

class SplashSettings {
public:
    // False (with an error) when the settings cannot be read; the splash keeps its defaults.
    static bool Apply(Ruvo_Splash& splash, const std::string& resource = "tables/splash.json");
};
