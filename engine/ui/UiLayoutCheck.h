#pragma once
// A check of a laid-out screen for what a player would call broken text: a label whose text
// does not fit its rectangle (or runs past its clip or off the screen), and two labels whose
// texts cover each other. Labels hidden under an image drawn between them (a popup's panel over
// a screen) do not count as overlapping; fully transparent labels are not looked at. Text is
// measured as the renderer lays it out (its font, size, wrapping and alignment).
//
//   for (const std::string& problem : engine::UiLayoutCheck::LabelProblems()) ADD_FAILURE() << problem;
#include <string>
#include <vector>

#include "engine/ui/UiRect.h"

namespace engine {

struct UiDrawItem;

class UiLayoutCheck {
public:
    // One line per problem, naming the labels by their path ("Home/Top/Title") and their text.
    static std::vector<std::string> LabelProblems();
    // The screen rectangle the label's text covers when drawn.
    static UiRect TextBox(const UiDrawItem& item);
};

} // namespace engine
