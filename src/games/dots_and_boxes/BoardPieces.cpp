/*
 * Connects a line to its button and image, and works out from a box's four side references which
 * sides are drawn. Nothing is cached: a line counts as drawn once it holds a user id, so the
 * answers follow the lines at once.
 */
#include "games/dots_and_boxes/BoardPieces.h"

namespace Games::DotsAndBoxes {

void Line::Init(LinePosition position, Games::DotsAndBoxes::Direction direction,
                std::function<void(Line&)> onClick) {
    if (auto* button = GetComponent<Engine::Ui::Button>()) {
        btn = Engine::Ref<Engine::Ui::Button>(*button);
        button->OnClick().AddListener(*this, [this, onClick = std::move(onClick)] {
            if (onClick) onClick(*this);
        });
    }
    Position = position;
    Direction = direction;
    InitColor();
}

void Line::SetColor(Engine::Color color) {
    if (auto* i = image.Get()) i->SetColor(color);
}

// A side with an empty reference is neither counted here nor listed as open, so a box lacking one
// reaches 3 at most.
int Box::OccupiedLinesCount() const {
    int drawn = 0;
    for (const auto* side : {&TopLine, &BottomLine, &LeftLine, &RightLine})
        if (auto* line = side->Get(); line && line->IsSelected()) ++drawn;
    return drawn;
}

std::vector<Line*> Box::GetNotOccupiedLines() const {
    std::vector<Line*> open;
    for (const auto* side : {&TopLine, &BottomLine, &LeftLine, &RightLine})
        if (auto* line = side->Get(); line && !line->IsSelected()) open.push_back(line);
    return open;
}

void Box::SetColor(Engine::Color color) {
    if (auto* i = image.Get()) i->SetColor(color);
}

} // namespace Games::DotsAndBoxes
