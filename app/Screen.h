#pragma once
#include <string>
#include <vector>

// What a presenter shows of the UI, read from the engine's UI tree; nothing here knows the screens.
namespace App::Screen {

// The short paths of the shown popups (objects carrying a popup), in drawing order.
std::vector<std::string> OpenPopups();
// The short paths of the shown panels and pages (objects named "...Panel" or "...Page"), in drawing order.
std::vector<std::string> OpenPanels();

// Every string a person can read now: the visible texts, the labels of buttons and toggles, the values of
// input fields and, for an empty field, its placeholder. Markup is removed; logical order. The list is kept
// until the screen changes: it stays valid until the next call.
const std::vector<std::string>& VisibleTexts();

// The whole screen: "scene NAME", then "popups: ..." and "panels: ..." when there are any, then the
// indented tree of the visible widgets, each with its kind, text, state and short path. With visualOrder,
// right-to-left texts are given in the order they are drawn (for a terminal).
std::string Describe(bool visualOrder = false);

} // namespace App::Screen
