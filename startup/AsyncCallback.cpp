/*
 * Edits a call in place under the scheduler's lock, so the next pass sees the change, and returns
 * the call for chaining. SetId also moves it in the scheduler's id map.
 */
#include "startup/AsyncCallback.h"

#include <mutex>

#include "startup/Async.h"

AsyncCallback& AsyncCallback::SetId(std::string newId) {
    std::lock_guard lock(Async::Lock());
    Async* api = Async::Instance();
    if (newId == id || api == nullptr) return *this;
    api->Unmap(*this);
    id = std::move(newId);
    // Another call that held the id stays queued, only no longer under this id.
    if (!id.empty() && !removed) api->ids[id] = shared_from_this();
    return *this;
}

AsyncCallback& AsyncCallback::SetGroup(std::string newGroup) {
    std::lock_guard lock(Async::Lock());
    group = std::move(newGroup);
    return *this;
}

AsyncCallback& AsyncCallback::Delay(float delay, bool add) {
    std::lock_guard lock(Async::Lock());
    // For a call due at 12 with the last pass at 10, Delay(3) gives 15 and Delay(3, true) gives
    // 13.
    time = (add ? Async::realTime() : time) + delay;
    return *this;
}

AsyncCallback& AsyncCallback::Repeat(int32_t count, std::optional<float> interval) {
    std::lock_guard lock(Async::Lock());
    repeatCount = count;
    if (interval) repeatDelay = *interval;
    return *this;
}

AsyncCallback& AsyncCallback::Stop() {
    std::lock_guard lock(Async::Lock());
    // The call keeps its place and id until a pass at or after its due time drops it.
    isDie = true;
    return *this;
}

AsyncCallback& AsyncCallback::AllowSpeedUp(bool value) {
    std::lock_guard lock(Async::Lock());
    speedUp = value;
    return *this;
}

bool AsyncCallback::isAlive() const {
    std::lock_guard lock(Async::Lock());
    return !isDie && repeatCount >= 0;
}

bool AsyncCallback::isWaiting() const {
    return WaitFunc && !WaitFunc();
}
