#pragma once
// One row of the file browser's list: a folder (tap: open it) or a music file (tap: import it and
// play it). A recycling list hands the card another entry with Reset(index).
#include <cstdint>
#include <functional>
#include <string>

#include "catalog/IRecycleItem.h"
#include "engine/Component.h"
#include "localsongs/FileData.h"
#include "localsongs/LocalSongImport.h"

class ListFileAsset;
class ListSongCardAsset;
class PopupStateAsset;
namespace engine {
class Label;
class RectTransform;
class VisualState;
} // namespace engine

class FileCard : public engine::Component, public IRecycleItem {
public:
    ListFileAsset* listFileAsset = nullptr;
    ListSongCardAsset* listSongCardAsset = nullptr;
    PopupStateAsset* popupState = nullptr;
    // Shows the message popup (a failed import); none: only logged.
    std::function<void(const std::string&)> showMessage;
    float cardHeight = 120.0f;
    engine::RectTransform* rectTransform = nullptr;
    engine::Label* fileName = nullptr;
    engine::Label* filePath = nullptr;
    engine::VisualState* fileVS = nullptr; // look 0: folder, 1: file
    int32_t fileIndex = -1;
    FileData data;

    void Reset(int index) override;
    void Refresh();
    void OnItemClicked();
    void OnOpenFolder(const FileData& folder);
    void OnOpenFile(const FileData& file);
};
