/*
 * Builds the numbering of a grid's lines and boxes and converts between numbers and coordinates.
 * The constructor fills two linked tables, each box's sides and each line's boxes, and nothing
 * changes them afterwards. IndexOf and LineAt are inverses and must change together. Coordinates
 * off the grid give an empty result, while a bad number throws.
 */
#include "games/dots_and_boxes/DotsAndBoxesBoard.h"
#include "engine/assets/Assets.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace Games::DotsAndBoxes {

namespace {
// Far more than a phone shows; it keeps the line numbers small.
constexpr int MAX_DOTS = 64;
} // namespace

DotsAndBoxesBoard::DotsAndBoxesBoard(int rowsCount, int columnsCount) : _rows(rowsCount), _columns(columnsCount) {
    // Checked before the tables are sized, as a negative count would turn into a huge size_t.
    if (rowsCount < 2 || columnsCount < 2 || rowsCount > MAX_DOTS || columnsCount > MAX_DOTS)
        throw std::invalid_argument("Dots and Boxes board: a grid has 2 to " + std::to_string(MAX_DOTS) +
                                    " dots each way, not " + std::to_string(rowsCount) + " x " +
                                    std::to_string(columnsCount));
    _lineBoxes.assign(static_cast<size_t>(LineCount()), {-1, -1});
    _lineBoxCount.assign(static_cast<size_t>(LineCount()), 0);
    for (int i = 0; i < _rows - 1; ++i)
        for (int j = 0; j < _columns - 1; ++j) {
            Box box;
            box.X = i;
            box.Y = j;
            // Each lookup has a value, because i + 1 and j + 1 still name dots of the grid. On a 3
            // x 3 grid box (0, 0) gets top 1, bottom 0, left 6 and right 8.
            box.Sides = {*IndexOf(Direction::Horizontal, i, j + 1), *IndexOf(Direction::Horizontal, i, j),
                         *IndexOf(Direction::Vertical, i, j), *IndexOf(Direction::Vertical, i + 1, j)};
            const int index = static_cast<int>(_boxes.size());
            for (int side : box.Sides)
                _lineBoxes[side][_lineBoxCount[side]++] = index;
            _boxes.push_back(box);
        }
}

DotsAndBoxesBoard DotsAndBoxesBoard::FromJson(const nlohmann::ordered_json& json) {
    auto count = [&json](const char* key) {
        // A number written as 5.0 is a float to the JSON library and is refused too.
        if (!json.is_object() || !json.contains(key) || !json[key].is_number_integer())
            throw std::runtime_error(std::string("Dots and Boxes board: \"") + key + "\" must be a whole number");
        return json[key].get<int>();
    };
    try {
        return DotsAndBoxesBoard(count("rowsCount"), count("columnsCount"));
    } catch (const std::invalid_argument& e) {
        // Gives callers one exception type for a missing key and for a size out of range.
        throw std::runtime_error(e.what());
    }
}

std::shared_ptr<const DotsAndBoxesBoard> DotsAndBoxesBoard::Load(std::string_view path) {
    return Engine::Resources::Assets::LoadWith<DotsAndBoxesBoard>(path, "Dots and Boxes board",
                                                                  &DotsAndBoxesBoard::FromJson);
}

std::optional<int> DotsAndBoxesBoard::IndexOf(Direction direction, int x, int y) const {
    if (direction == Direction::Horizontal) {
        if (x < 0 || x >= _rows - 1 || y < 0 || y >= _columns) return std::nullopt;
        return x * _columns + y;
    }
    if (direction == Direction::Vertical) {
        if (x < 0 || x >= _rows || y < 0 || y >= _columns - 1) return std::nullopt;
        // With 3 rows and 4 columns there are 8 horizontals, so vertical (1, 2) is 8 + 1 * 3 + 2 =
        // 13. LineAt(13) goes back through v = 5: 5 / 3 = 1 and 5 % 3 = 2.
        return HorizontalCount() + x * (_columns - 1) + y;
    }
    return std::nullopt;
}

void DotsAndBoxesBoard::CheckLine(int line) const {
    if (line < 0 || line >= LineCount())
        throw std::out_of_range("Dots and Boxes board: " + std::to_string(line) + " is no line of the grid");
}

LineKey DotsAndBoxesBoard::LineAt(int line) const {
    CheckLine(line);
    if (line < HorizontalCount()) return {Direction::Horizontal, line / _columns, line % _columns};
    const int v = line - HorizontalCount();
    return {Direction::Vertical, v / (_columns - 1), v % (_columns - 1)};
}

const DotsAndBoxesBoard::Box& DotsAndBoxesBoard::BoxAt(int box) const {
    if (box < 0 || box >= BoxCount())
        throw std::out_of_range("Dots and Boxes board: " + std::to_string(box) + " is no box of the grid");
    return _boxes[static_cast<size_t>(box)];
}

std::optional<int> DotsAndBoxesBoard::BoxIndexOf(int x, int y) const {
    if (x < 0 || x >= _rows - 1 || y < 0 || y >= _columns - 1) return std::nullopt;
    // Matches the order in which the constructor appends the boxes, i outer and j inner.
    return x * (_columns - 1) + y;
}

std::span<const int> DotsAndBoxesBoard::BoxesOfLine(int line) const {
    CheckLine(line);
    // The span covers only the filled slots, so no -1 shows, and it points into this board, which
    // must outlive it.
    return {_lineBoxes[static_cast<size_t>(line)].data(), static_cast<size_t>(_lineBoxCount[static_cast<size_t>(line)])};
}

std::string DotsAndBoxesBoard::LineName(const LineKey& key) {
    return std::string("line_") + (key.Dir == Direction::Horizontal ? "H" : "V") + "_" + std::to_string(key.X) +
           "_" + std::to_string(key.Y);
}

} // namespace Games::DotsAndBoxes
