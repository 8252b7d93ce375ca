/*
 * Shows one entry of the list asset as a row and routes a tap on it. The recycling list calls
 * Reset with an index, Refresh copies that entry into the card and fills the labels, and a tap
 * later acts on the copy: a folder becomes the browser's current path, a file goes to the
 * importer.
 */
#include "screens/filebrowser/FileCard.h"

#include "engine/GameObject.h"
#include "engine/VisualState.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "localsongs/ListFileAsset.h"
#include "localsongs/Ruvo_FileBrowser.h"

void FileCard::Reset(int index) {
    const int count = listFileAsset != nullptr ? listFileAsset->Count() : 0;
    if (index < 0 || index >= count) {
        gameObject().SetActive(false);
        return;
    }
    gameObject().SetActive(true);
    fileIndex = index;
    Refresh();
    // Row centres lie half a card below their top edge: at height 120, index 0 sits at -60 and
    // index 2 at -300.
    if (rectTransform != nullptr)
        rectTransform->anchoredPosition({0.0f, -(float(index) + 0.5f) * cardHeight});
}

void FileCard::Refresh() {
    if (listFileAsset == nullptr || fileIndex < 0 || fileIndex >= listFileAsset->Count()) return;
    data = listFileAsset->Value()[size_t(fileIndex)];
    const bool file = data.fileType == FileData::Type::FILE;
    if (fileName != nullptr) fileName->text(data.name);
    // A file shows its parent folder, so "/music/a.mp3" gives "/music"; a folder row leaves this
    // label blank.
    if (filePath != nullptr) filePath->text(file ? data.path.substr(0, data.path.rfind('/')) : std::string());
    if (fileVS != nullptr) fileVS->SetState(file ? 1 : 0);
}

void FileCard::OnItemClicked() {
    if (data.fileType == FileData::Type::FOLDER)
        OnOpenFolder(data);
    else
        OnOpenFile(data);
}

void FileCard::OnOpenFolder(const FileData& folder) {
    if (Ruvo_FileBrowser* browser = Ruvo_FileBrowser::Instance()) browser->CurrentPath(folder.path);
}

void FileCard::OnOpenFile(const FileData& file) {
    LocalSongImport::OpenFile(file, {listSongCardAsset, popupState, showMessage});
}
