#pragma once
// Which popup is open; at most one at a time, None for no popup.
#include <cstdint>

#include "assets/Fields.h"

enum class PopupState : int32_t {
    None = 0,
    UnlockSong = 1,
    NoAds = 2,
    DownLoadSongError = 3,
    Waiting = 4,
    Settings = 5,
    FileBrowser = 6,
    Permission = 7,
    YesNo = 8,
    Rating = 9,
    Message = 10,
    ExitGame = 11,
    PermissionRemind = 12,
};
ORBALO_ENUM_NAMES(PopupState, None, UnlockSong, NoAds, DownLoadSongError, Waiting, Settings, FileBrowser,
                  Permission, YesNo, Rating, Message, ExitGame, PermissionRemind)
