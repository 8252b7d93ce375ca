#pragma once
// The phases of the game. The member names double as texts: the screen manager shows the look
// named after the current state, so they are spelled exactly as the screens expect.
#include <cstdint>

#include "assets/Fields.h"

enum class GameState : int32_t {
    Menu = 0,
    LoadSong = 1,
    Start = 2,
    First = 3,
    Play = 4,
    OutOfPlatform = 5,
    Die = 6,
    Outtro = 7,
    Continue = 8,
    Tutorial = 9,
    Hold_Tutorial = 10,
    FirstTime_Tutorial = 11,
    WaitForRevive = 12,
    Revive = 13,
    End = 14,
    Shop = 15,
};
ORBALO_ENUM_NAMES(GameState, Menu, LoadSong, Start, First, Play, OutOfPlatform, Die, Outtro, Continue,
                  Tutorial, Hold_Tutorial, FirstTime_Tutorial, WaitForRevive, Revive, End, Shop)
