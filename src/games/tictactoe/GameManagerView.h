#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/ui/Gradient.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <array>
#include <string>

namespace Games::TicTacToe {

// The screen of the game around its cells: the start countdown, whose turn it is, the turn timer and the
// result. The board also shows as three rows of text ("X", "O", "·"), for presenters that draw no sprites.
class GameManagerView : public Engine::Behaviour {
public:
    static constexpr const char* PLAYER_WON_TEXT = "شما برنده شدید!";
    static constexpr const char* OPPONENT_WON_TEXT = "حریف برنده شد!";
    static constexpr const char* DRAW_TEXT = "مساوی شدید";

    // Editor fields.
    Engine::Ref<Engine::SceneObject> countdownPanel;
    Engine::Ref<Engine::Ui::Text> countdownText;
    Engine::Ref<Engine::Ui::Text> turnText;
    Engine::Ref<Engine::Ui::Slider> timerSlider;
    Engine::Ref<Engine::Ui::Image> timerFill;
    Engine::Ui::Gradient timerColor;
    Engine::Ref<Engine::Ui::Text> timerText;
    Engine::Ref<Engine::SceneObject> resultsPanel;
    Engine::Ref<Engine::Ui::Text> resultText;
    std::array<Engine::Ref<Engine::Ui::Text>, 3> boardRows;

    void Awake() override;

    // Shows the countdown panel with 3, 2, 1 over 3 s, then hides it.
    void StartCountdownUI();
    void SetTurnText(const std::string& text, Engine::Color color);
    void SetTimerText(const std::string& text);
    // The bar shows the time left: 1 - currentTime / maxTime, coloured from timerColor at that value.
    void SetTimerValue(float currentTime, float maxTime);
    void ShowResults(bool playerWon, bool isDraw, Engine::Color playerColor, Engine::Color opponentColor);
    void ShowBoard(const std::array<std::string, 3>& rows);
};

} // namespace Games::TicTacToe
