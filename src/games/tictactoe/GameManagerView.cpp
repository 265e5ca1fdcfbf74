/*
 * Shows what the game manager tells it and holds no game state of its own. Awake sets the idle
 * look; after that the countdown, turn, timer and result calls each update their own widgets. Each
 * widget reference is checked before use, so a scene may leave some of them out.
 */
#include "games/tictactoe/GameManagerView.h"
#include "engine/tween/Tweening.h"

#include <algorithm>

namespace Games::TicTacToe {

void GameManagerView::Awake() {
    // Must run before StartCountdownUI, or it would hide the panel just shown.
    if (auto* panel = countdownPanel.Get()) panel->SetActive(false);
    if (auto* panel = resultsPanel.Get()) panel->SetActive(false);
    SetTimerText("");
    SetTimerValue(1, 1);
}

void GameManagerView::StartCountdownUI() {
    if (auto* panel = countdownPanel.Get()) panel->SetActive(true);
    // The callbacks hold copies of the references and check them on each call, since the widgets
    // may be gone before the countdown ends.
    Engine::Ref<Engine::Ui::Text> text = countdownText;
    Engine::Ref<Engine::SceneObject> panel = countdownPanel;
    Engine::Tweening::Int(*this, 3, 1, 3,
                          [text](int n) {
                              if (auto* t = text.Get()) t->SetText(std::to_string(n));
                          })
        .SetEase(Engine::Tweening::Ease::Linear)
        .OnComplete([panel] {
            if (auto* p = panel.Get()) p->SetActive(false);
        });
}

void GameManagerView::SetTurnText(const std::string& text, Engine::Color color) {
    if (auto* t = turnText.Get()) {
        t->SetText(text);
        t->SetColor(color);
    }
}

void GameManagerView::SetTimerText(const std::string& text) {
    if (auto* t = timerText.Get()) t->SetText(text);
}

void GameManagerView::SetTimerValue(float currentTime, float maxTime) {
    // With 2.5 of 10 seconds gone the bar stands at 0.75. A total of 0 gives an empty bar instead
    // of a division by zero, and the clamp holds values past the end at 0.
    const float value = maxTime > 0 ? std::clamp(1 - currentTime / maxTime, 0.0f, 1.0f) : 0.0f;
    if (auto* slider = timerSlider.Get()) slider->SetValue(value);
    if (auto* fill = timerFill.Get()) fill->SetColor(timerColor.Evaluate(value));
}

void GameManagerView::ShowResults(bool playerWon, bool isDraw, Engine::Color playerColor,
                                  Engine::Color opponentColor) {
    if (auto* panel = resultsPanel.Get()) panel->SetActive(true);
    auto* t = resultText.Get();
    if (!t) return;
    // A draw is tested first, because playerWon is false then too and would read as the opponent's
    // win.
    if (isDraw) {
        t->SetText(DRAW_TEXT);
        t->SetColor(Engine::Color::White());
    } else if (playerWon) {
        t->SetText(PLAYER_WON_TEXT);
        t->SetColor(playerColor);
    } else {
        t->SetText(OPPONENT_WON_TEXT);
        t->SetColor(opponentColor);
    }
}

void GameManagerView::ShowBoard(const std::array<std::string, 3>& rows) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (auto* t = boardRows[i].Get()) t->SetText(rows[i]);
}

} // namespace Games::TicTacToe
