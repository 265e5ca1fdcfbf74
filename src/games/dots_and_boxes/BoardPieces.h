#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "games/dots_and_boxes/DotsAndBoxesBoard.h"

#include <functional>
#include <string>
#include <vector>

namespace Games::DotsAndBoxes {

// A tappable line between two neighbouring dots. Its colour shows whether, and by which side, it is drawn.
class Line : public Engine::Behaviour {
public:
    struct LinePosition {
        int X = 0;
        int Y = 0;
        LinePosition() = default;
        LinePosition(int x, int y) : X(x), Y(y) {}
    };
    // black at the smallest alpha above zero
    static constexpr Engine::Color UNDRAWN_COLOR{0, 0, 0, 1.0f / 255};

    // Editor field.
    Engine::Ref<Engine::Ui::Image> image;

    // Takes the button of its own object; every click calls onClick with this line.
    void Init(LinePosition position, Games::DotsAndBoxes::Direction direction, std::function<void(Line&)> onClick);
    bool IsSelected() const { return !UserId.empty(); }
    void SetAsUsed(std::string userId) { UserId = std::move(userId); }
    void SetColor(Engine::Color color);
    void InitColor() { SetColor(UNDRAWN_COLOR); }
    LineKey Key() const { return {Direction, Position.X, Position.Y}; }

    Engine::Ref<Engine::Ui::Button> btn;
    std::string UserId;
    LinePosition Position;
    Games::DotsAndBoxes::Direction Direction = Games::DotsAndBoxes::Direction::Horizontal;
};

// A cell of four dots; it takes its owner's colour when it is closed.
class Box : public Engine::Behaviour {
public:
    // Editor field.
    Engine::Ref<Engine::Ui::Image> image;

    Engine::Ref<Line> TopLine, BottomLine, RightLine, LeftLine;
    std::string OccupiedByUser;

    // All four sides drawn, whether or not the box has been awarded yet.
    bool IsBoxOccupied() const { return OccupiedLinesCount() == 4; }
    int OccupiedLinesCount() const;
    // The undrawn sides in the order top, bottom, left, right.
    std::vector<Line*> GetNotOccupiedLines() const;
    void SetAsOccupied(std::string userId) { OccupiedByUser = std::move(userId); }
    void SetColor(Engine::Color color);
};

// The look of the tiled frame around the grid.
struct Frame {
    std::string Sprite;
    Engine::Color Color = Engine::Color::White();
    float Width = 2;                 // the margin around the outer dots on each side
    float PixelPerUnitMultiplier = 1;
};

} // namespace Games::DotsAndBoxes
