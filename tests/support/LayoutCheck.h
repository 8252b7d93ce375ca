#pragma once
// Screen tests: the label check of engine/ui/UiLayoutCheck.h at the window's default size, a
// taller phone and a landscape window. `settle` runs after each resize and must run at least
// one frame (the new size reaches the screen at the next frame); by default it runs one.
#include <functional>
#include <string>
#include <vector>

namespace engine {
class HeadlessInput;
}

namespace testsupport {

struct ScreenSize {
    int width, height;
};
inline const std::vector<ScreenSize> kCheckedScreens = {{540, 960}, {720, 1280}, {900, 500}};

// Every problem, each line starting with the screen size it was seen at ("540x960: ...").
std::vector<std::string> LabelProblemsAtScreens(engine::HeadlessInput& input,
                                                const std::function<void()>& settle = {});

} // namespace testsupport
