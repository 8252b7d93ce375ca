/*
 * Holds the single slot for the run's services, emptied on runtime reset.
 */
#include "gameplay/RunServices.h"

#include "engine/Runtime.h"

namespace {
RunServices::Shared sharedState;
engine::ResetHook reset([] { sharedState = {}; });
} // namespace

RunServices::Shared& RunServices::shared() {
    return sharedState;
}
