#pragma once
// The tuning panel: over everything else, a live line (the music clock's error, the frame time,
// the quality preset), Save and Close buttons, and the groups of resources/debug/
// tuning_groups.json in a scroll area that scrolls when they are taller than the window. It is
// built hidden; the settings popup's hidden spot, F1 and --debug show it. Presses on it are the
// panel's (the UI takes them), never a touch for the game.
//
//   TuningPanel* panel = TuningPanel::Ensure();   // one per scene, found by name
//   panel->SetShow(true);
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/Component.h"

class AssetConfigGroup;
namespace engine {
class Label;
}

class TuningPanel : public engine::Component {
public:
    static constexpr const char* ObjectName = "TuningPanel";
    static constexpr const char* GroupsResource = "debug/tuning_groups.json";

    // The panel of the active scene, built (hidden) when there is none.
    static TuningPanel* Ensure();
    static TuningPanel* Find();

    void SetShow(bool show);
    void ToggleShow();
    bool shown() const;

    // Where Save writes (the --tuning file when there is one; else tuning.json in the data folder).
    std::filesystem::path savePath;
    // Writes the values of the panel's assets; false with the reason logged.
    bool Save();

    // The run's music clock error in seconds while the ball follows the music (set by the front end).
    std::function<std::optional<double>()> musicClockError;

    AssetConfigGroup* list = nullptr;
    engine::Label* status = nullptr;

    void OnEnable() override;
    void Update() override;

private:
    void LoadGroups();
    std::string StatusText() const;
    bool groupsLoaded = false;
    float sinceStatus = 1.0f;
    float frameTimeMs = 0.0f;
    std::string note;
};

// Builds the panel, hidden, under a canvas that is a root object of the active scene.
TuningPanel* BuildTuningPanel();
