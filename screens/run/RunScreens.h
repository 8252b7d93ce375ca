#pragma once
// Every screen of the run joined to the main screens in one go, before their Finish: the in-play
// screen over the track, the revive offer (Revive), the result (End), the rating popup and the
// drawn look of the touch layers.
//   MainScreens screens = BuildMainScreens(root, &journal);
//   RunScreens run = AddRunScreens(screens);
//   screens.Finish();
#include "screens/run/GamePlayScreen.h"

struct MainScreens;
class RatingPopup;
class UI_Continue;
class UI_End;

struct RunScreens {
    GamePlayScreen play;
    UI_Continue* offer = nullptr;
    UI_End* result = nullptr;
    RatingPopup* rating = nullptr;
};

RunScreens AddRunScreens(MainScreens& screens);
