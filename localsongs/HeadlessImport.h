#pragma once
// The player's own song imported without a window, as a player would: the import card (its
// permission question answered yes, the payment it asks for made: a rewarded video watched to the
// end, or diamonds), then a tap on the file. Ends when the song is chosen and loading starts, or
// when the import failed (the reason as the player was told it).
#include <string>

#include "localsongs/LocalSongImport.h"

class OpenFileBrowser;

struct HeadlessImportResult {
    bool imported = false; // the song was chosen and the game moved on to loading it
    std::string why;       // otherwise, what stopped it
    int frames = 0;
};

class HeadlessImport {
public:
    // `card` is the home screen's import card (its assets wired); frames run until the end, at most
    // maxFrames.
    static HeadlessImportResult Run(const std::string& file, OpenFileBrowser& card,
                                    LocalSongImport::Context context, int maxFrames = 60 * 60);
};
