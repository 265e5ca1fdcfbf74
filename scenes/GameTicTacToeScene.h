#pragma once

namespace Builders {
// Builds the scene "TicTacToe" into the active scene: the computer plays the other side when isAIEnable
// is set, otherwise two people share the phone.
void BuildTicTacToeScene(bool isAIEnable);
} // namespace Builders
