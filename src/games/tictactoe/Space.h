#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/ui/Button.h"

#include <string>

namespace Games::TicTacToe {

class GameManager;

// One cell of the board, with its own button. A tap takes the cell for the side on turn, but never for the
// computer's side while the computer plays; the computer takes cells through Select().
class Space : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Ui::Button> button;
    Engine::Ref<GameManager> gameManager;

    bool IsSelected() const { return _isSelected; }

    void OnEnable() override;
    void OnDisable() override;

    void SelectByPlayer();
    // Takes the cell: nothing when it is taken already or no game is in progress.
    void Select();
    void SetImage(const std::string& sprite);
    void SetColor(Engine::Color color);

private:
    bool _isSelected = false;
    Engine::Ui::ListenerToken _click{};
};

} // namespace Games::TicTacToe
