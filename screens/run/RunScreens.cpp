/*
 * Builds the in-play screen, the revive offer and the result on the shared screen canvas and binds
 * each to the game states in which it is visible. The rating popup goes on the popup canvas
 * instead and is bound to no state here; UI_End asks for it through PopupState::Rating.
 */
#include "screens/run/RunScreens.h"

#include "engine/GameObject.h"
#include "screens/MainScreens.h"
#include "screens/run/RatingPopup.h"
#include "screens/run/TouchLayerLooks.h"
#include "screens/run/UI_Continue.h"
#include "screens/run/UI_End.h"

RunScreens AddRunScreens(MainScreens& screens) {
    RunScreens run;
    run.play = BuildGamePlayScreen(screens.screenCanvas);
    // Revive is in this list and in the offer's, so the track screen stays up behind the offer.
    // End is left out, so the result replaces it.
    screens.ShowIn(run.play.root,
                   {GameState::Start, GameState::First, GameState::Play, GameState::OutOfPlatform,
                    GameState::Die, GameState::Outtro, GameState::Continue, GameState::Hold_Tutorial,
                    GameState::WaitForRevive, GameState::Revive});
    run.offer = BuildContinueScreen(screens.screenCanvas);
    screens.ShowIn(&run.offer->gameObject(), {GameState::Revive});
    run.result = BuildEndScreen(screens.screenCanvas);
    screens.ShowIn(&run.result->gameObject(), {GameState::End});
    run.rating = BuildRatingPopup(screens.popupCanvas, *screens.manager);
    DressRunTouchLayers(screens);
    return run;
}
