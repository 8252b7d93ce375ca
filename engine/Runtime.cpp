#include "engine/Runtime.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

struct Hook {
    int order;
    std::function<void()> run;
};

std::vector<Hook>& Hooks() {
    static std::vector<Hook> hooks;
    return hooks;
}

} // namespace

void Runtime::OnReset(std::function<void()> hook, int order) {
    auto& hooks = Hooks();
    auto at =
        std::upper_bound(hooks.begin(), hooks.end(), order, [](int o, const Hook& h) { return o < h.order; });
    hooks.insert(at, Hook{order, std::move(hook)});
}

void Runtime::Reset() {
    // A hook may register another (a lazily created singleton); iterate by index over a copy.
    std::vector<Hook> hooks = Hooks();
    for (const Hook& hook : hooks)
        hook.run();
}

} // namespace engine
