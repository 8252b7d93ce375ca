#pragma once
// The file browser popup: the present folder's music and folders (or the drives), a back button
// that goes up a folder, and a search button that looks through the likely music folders for
// every song, showing its progress, and stops it when pressed again.
#include "engine/Component.h"
#include "localsongs/FileData.h"

class BoolAsset;
class ListFileAsset;
class ListFileView;
namespace engine {
class Label;
class VisualState;
} // namespace engine

class UI_FileBrowser : public engine::Component {
public:
    ListFileAsset* listFileAsset = nullptr;
    ListFileView* listFileView = nullptr;
    BoolAsset* enbaleAutoSearch = nullptr;
    engine::VisualState* state = nullptr;        // 0: list, 1: searching with nothing yet, 3: opening
    engine::VisualState* contentState = nullptr; // 0: browsing, 1: search results, 2: opening
    engine::VisualState* searchBtnVS = nullptr;  // 0: search, 1: stop
    engine::Label* currentPath = nullptr;
    engine::Label* searchProgress = nullptr; // "Searching: 12 folders, 3 songs"

    void OnBack();
    void OnRefresh();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnListChanged(const std::vector<FileData>& list);
    static void Look(engine::VisualState* visual, int index);
};
