/*
 * Connects one cell's button to the game manager while the cell is enabled. A tap enters at
 * SelectByPlayer, which checks whose turn it is and hands on to Select; Select marks the cell as
 * taken, locks its button and reports it to the manager. The image setters only change looks and
 * leave the taken flag alone.
 */
#include "games/tictactoe/Space.h"
#include "engine/core/Scenes.h"
#include "engine/ui/Image.h"
#include "games/tictactoe/GameManager.h"

namespace Games::TicTacToe {

namespace {
Engine::Ui::Image* ImageOf(Space& space) {
    if (auto* b = space.button.Get())
        if (auto* image = dynamic_cast<Engine::Ui::Image*>(b->TargetGraphic().Get())) return image;
    return space.GetComponent<Engine::Ui::Image>();
}
} // namespace

void Space::OnEnable() {
    button = Engine::Ref<Engine::Ui::Button>(GetComponent<Engine::Ui::Button>());
    gameManager = Engine::Ref<GameManager>(Engine::Scenes::FindFirst<GameManager>());
    // A token still held means the listener is in place, so a second enable cannot make one tap
    // count twice.
    if (auto* b = button.Get(); b && !_click)
        _click = b->OnClick().AddListener(*this, [this] { SelectByPlayer(); });
}

void Space::OnDisable() {
    if (auto* b = button.Get(); b && _click) b->OnClick().RemoveListener(_click);
    _click = {};
}

void Space::SelectByPlayer() {
    auto* m = gameManager.Get();
    if (m && (m->IsPlayerTurn() || !m->IsAIPlaying())) Select();
}

void Space::Select() {
    auto* m = gameManager.Get();
    if (_isSelected || !m || !m->IsGameInProgress()) return;
    _isSelected = true;
    if (auto* b = button.Get()) b->SetInteractable(false);
    m->SelectSpace(*this);
}

void Space::SetImage(const std::string& sprite) {
    if (auto* image = ImageOf(*this)) image->SetSprite(sprite);
}

void Space::SetColor(Engine::Color color) {
    if (auto* image = ImageOf(*this)) image->SetColor(color);
}

} // namespace Games::TicTacToe
