/*
 * Resizes the headless input to each checked screen in turn, lets the layout catch up through
 * settle or one engine step, and gathers the label problems, each prefixed with its size.
 */
#include "tests/support/LayoutCheck.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/ui/UiLayoutCheck.h"

namespace testsupport {

std::vector<std::string> LabelProblemsAtScreens(engine::HeadlessInput& input,
                                                const std::function<void()>& settle) {
    std::vector<std::string> problems;
    for (const ScreenSize& s : kCheckedScreens) {
        input.SetScreen(s.width, s.height, 160);
        if (settle)
            settle();
        else
            engine::Engine::Step();
        for (const std::string& p : engine::UiLayoutCheck::LabelProblems())
            problems.push_back(std::to_string(s.width) + "x" + std::to_string(s.height) + ": " + p);
    }
    // The input stays at the last size, 900x500; a caller that goes on must set its own.
    return problems;
}

} // namespace testsupport
