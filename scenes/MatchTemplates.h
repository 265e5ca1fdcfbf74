#pragma once

namespace Builders {
// The lobby's and the matches' templates ("SelectGameBtn", "GameDetailsView", "GameModeItemView",
// "LeaderboardItemView", "GameStatView"), the in-match chat lines ("InGameMyMessage", "InGameOtherMessage")
// and one scene per online game ("Ludo", "SnakesAndLadders", "Morabaraba", "DotsAndBoxes", "Esmfamil").
void RegisterMatchTemplates();

// Each game scene, one builder per file.
void RegisterGameLudoScene();
void RegisterGameSnakesAndLaddersScene();
void RegisterGameMorabarabaScene();
void RegisterGameDotsAndBoxesScene();
void RegisterGameEsmfamilScene();
void RegisterGameTicTacToeScene();
} // namespace Builders
