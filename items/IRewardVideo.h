#pragma once
// What buying an item with videos needs of the rewarded-video exchange: start one, and hear
// whether it granted the reward or could not show a video. The rewarded-video helper is the one
// the game uses; tests give their own.
#include <string>

#include "engine/Event.h"

class IRewardVideo {
public:
    virtual ~IRewardVideo() = default;
    virtual void Show(const std::string& placement, bool continueIfInternetAvailable) = 0;
    engine::Event<> OnRewardedCallBack;
    engine::Event<> OnError;
};
