#pragma once
// A music file dropped onto the window counts as a tap on that file in the file browser. Dropped
// while the browser is open, the file is imported at once; dropped at the menu, the import card
// opens the browser first (the permission and the payment of a later import come as they would),
// and the file is imported as soon as the browser is open. Dropped anywhere else, it is ignored.
#include <string>

#include "assets/PopupState.h"
#include "engine/Component.h"
#include "localsongs/LocalSongImport.h"

class GameStateAsset;
class OpenFileBrowser;

class FileDropImport : public engine::Component {
public:
    OpenFileBrowser* card = nullptr;
    GameStateAsset* gameState = nullptr;
    LocalSongImport::Context context;

    void Update() override;

private:
    void Import(const std::string& path);
    std::string waiting; // dropped at the menu: imported once the browser is open
};
