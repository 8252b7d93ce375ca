/*
 * Builds the tuning overlay as a tree of engine objects and keeps it running. BuildTuningPanel
 * wires the component on an inactive object; the first OnEnable then fills the list with asset
 * groups read from a JSON resource. Those same groups decide what Save hands to TuningFile, so an
 * asset outside them is not written. Update refreshes the live line at a fixed interval, and the
 * outcome of the last Save stays in note, which StatusText puts under the figures.
 */
#include "screens/debug/TuningPanel.h"

#include <fmt/format.h>

#include "assets/AssetRegistry.h"
#include "assets/IntAsset.h"
#include "assets/JsonText.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollArea.h"
#include "screens/UiParts.h"
#include "screens/debug/AssetConfigGroup.h"
#include "screens/debug/TuningFile.h"

namespace {
constexpr float StatusEvery = 0.25f; // seconds between two refreshes of the live line
// Shared by the header's backing and the list's offsets, so the two stay joined. The status line
// (5 to 115 below the top edge) and the buttons (125 to 215) are placed by hand and must fit
// within it.
constexpr float HeaderHeight = 230.0f;
} // namespace

// The component sits on a child that is inactive while hidden, hence the true: inactive objects
// have to be searched too.
TuningPanel* TuningPanel::Find() {
    engine::GameObject* object = engine::GameObject::Find(ObjectName);
    return object != nullptr ? object->GetComponentInChildren<TuningPanel>(true) : nullptr;
}

TuningPanel* TuningPanel::Ensure() {
    if (TuningPanel* panel = Find()) return panel;
    return BuildTuningPanel();
}

void TuningPanel::SetShow(bool show) {
    gameObject().SetActive(show);
}

void TuningPanel::ToggleShow() {
    SetShow(!shown());
}

bool TuningPanel::shown() const {
    return gameObject().activeSelf();
}

void TuningPanel::OnEnable() {
    if (!groupsLoaded) LoadGroups();
    // Starts with a full interval, so the next Update refreshes the line at once instead of
    // showing text from before the panel was hidden.
    sinceStatus = StatusEvery;
}

void TuningPanel::LoadGroups() {
    // Set before reading: a missing or broken resource warns once and is not tried again each time
    // the panel is shown.
    groupsLoaded = true;
    const std::optional<std::string> text = engine::Resources::Text(GroupsResource);
    if (!text) {
        engine::Log::Warning(std::string("The tuning groups are missing: ") + GroupsResource);
        return;
    }
    // Groups are added one at a time, so when an entry throws, those before it stay in the list
    // and the rest are dropped.
    try {
        for (const nlohmann::json& entry : JsonText::Parse(*text)) {
            VariableGroup group;
            group.groupName = entry.at("groupName").get<std::string>();
            // A name for which the registry returns no asset is skipped, and the group keeps its
            // other assets.
            for (const nlohmann::json& name : entry.at("lstAsset"))
                if (Asset* asset = AssetRegistry::Get(name.get<std::string>()))
                    group.lstAsset.push_back(asset);
            list->groups.push_back(std::move(group));
        }
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("The tuning groups cannot be read: ") + e.what());
    }
}

bool TuningPanel::Save() {
    std::vector<Asset*> assets;
    for (const VariableGroup& group : list->groups)
        assets.insert(assets.end(), group.lstAsset.begin(), group.lstAsset.end());
    std::string why;
    // An empty savePath means the default file in the data folder.
    const std::filesystem::path to = savePath.empty() ? engine::Paths::DataDir() / "tuning.json" : savePath;
    if (!TuningFile::Save(to, assets, why)) {
        engine::Log::Error(why);
        // The reason goes on the panel as well as in the log; it appears with the next regular
        // refresh.
        note = why;
        return false;
    }
    note = "Saved to " + to.string();
    engine::Log::Info("Tuning saved to " + to.string());
    sinceStatus = StatusEvery;
    return true;
}

void TuningPanel::Update() {
    // The frame time, smoothed a little so the figure can be read.
    const float frame = engine::Time::unscaledDeltaTime() * 1000.0f;
    // The first frame is taken whole, since zero means no figure yet. After that a tenth of the
    // difference is added: from 16 ms, one frame of 26 ms moves the figure to 17.
    frameTimeMs = frameTimeMs == 0 ? frame : frameTimeMs + (frame - frameTimeMs) * 0.1f;
    sinceStatus += engine::Time::unscaledDeltaTime();
    if (sinceStatus < StatusEvery || status == nullptr) return;
    // Reset to zero rather than reduced by the interval, so one long frame causes a single refresh
    // and not a run of them.
    sinceStatus = 0;
    status->text(StatusText());
}

std::string TuningPanel::StatusText() const {
    std::string clock = "music clock error: - (no music followed)";
    if (const std::optional<double> error = musicClockError ? musicClockError() : std::nullopt)
        clock = fmt::format("music clock error: {:+.1f} ms", *error * 1000.0);
    const IntAsset* quality =
        AssetRegistry::Has("quality.index") ? AssetRegistry::Get<IntAsset>("quality.index") : nullptr;
    const std::string preset =
        quality != nullptr ? std::to_string(const_cast<IntAsset*>(quality)->Value()) : std::string("-");
    return fmt::format("{}\nframe {:.2f} ms   quality preset {}{}", clock, frameTimeMs, preset,
                       note.empty() ? "" : "\n" + note);
}

namespace {

engine::Button* HeaderButton(engine::GameObject* panel, const char* name, const char* caption, float x) {
    engine::Button* button = screens::MakeButton(panel, name, caption, {x, 0.0f}, {220.0f, 90.0f});
    // Anchors the button to the top centre of the panel. With a width of 220, the offsets -130 and
    // 130 leave a gap of 40 between Save and Close.
    button->GetComponent<engine::RectTransform>()->Place({0.5f, 1.0f}, {0.5f, 1.0f}, {x, -170.0f},
                                                         {220.0f, 90.0f});
    return button;
}

// The scroll area under the header; its content is the group list.
AssetConfigGroup* MakeList(engine::GameObject* panel) {
    engine::GameObject* view = engine::GameObject::Create("TuningScroll", panel);
    // Fills the panel below the header: the height is reduced by 242 and the centre lowered by
    // 115, which leaves 6 units under the header and 6 at the bottom.
    screens::Rect(view, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, -HeaderHeight / 2},
                  {-24.0f, -HeaderHeight - 12.0f});
    // Unseen: it only catches the drags that scroll (the panel's own colour shows through).
    view->AddComponent<engine::Image>()->color = {0.0f, 0.0f, 0.0f, 0.0f};
    engine::GameObject* content = engine::GameObject::Create("TuningList", view);
    engine::RectTransform* contentRect =
        screens::Rect(content, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    // The content starts with no height; with its pivot on the top edge it grows downwards and the
    // first row stays in place.
    contentRect->pivot({0.5f, 1.0f});
    auto* scroll = view->AddComponent<engine::ScrollArea>();
    scroll->horizontal = false;
    scroll->movementType = engine::ScrollArea::MovementType::Clamped;
    scroll->content(contentRect);
    return content->AddComponent<AssetConfigGroup>();
}

} // namespace

TuningPanel* BuildTuningPanel() {
    // The canvas stays active so the panel is found by name; the panel itself is what shows.
    engine::GameObject* root = engine::GameObject::Create(TuningPanel::ObjectName);
    // Above the screens, the popups and the toast.
    root->AddComponent<engine::Canvas>()->sortingOrder = 900;
    engine::GameObject* panel = engine::GameObject::Create("TuningPanelView", root);
    // Must come before the component is added: LoadGroups writes through list, which is set only
    // at the end of this function, so OnEnable has to wait until the panel is shown.
    panel->SetActive(false);
    // The lower part of the window: the ball, the track ahead and the score stay in sight above.
    screens::Rect(panel, {0.0f, 0.0f}, {1.0f, 0.34f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    // Only the header has a backing (each row brings its own behind its texts).
    engine::GameObject* header = engine::GameObject::Create("TuningHeader", panel);
    screens::Rect(header, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -HeaderHeight / 2}, {0.0f, HeaderHeight});
    header->AddComponent<engine::Image>()->color = {0.07f, 0.07f, 0.14f, 0.9f};
    auto* tuning = panel->AddComponent<TuningPanel>();
    tuning->status = screens::Text(panel, "TuningStatus", "", 30.0f, {0.0f, 0.0f}, {0.0f, 0.0f});
    tuning->status->GetComponent<engine::RectTransform>()->Place({0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -60.0f},
                                                                 {-40.0f, 110.0f});
    tuning->status->alignment = engine::Label::Alignment::Left;
    HeaderButton(panel, "TuningSave", "Save", -130.0f)->onClick.Add(engine::EventKey(tuning), [tuning] {
        tuning->Save();
    });
    HeaderButton(panel, "TuningClose", "Close", 130.0f)->onClick.Add(engine::EventKey(tuning), [tuning] {
        tuning->SetShow(false);
    });
    tuning->list = MakeList(panel);
    return tuning;
}
