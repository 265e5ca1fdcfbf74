#pragma once
#include <nlohmann/json_fwd.hpp>

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Games::DotsAndBoxes {

// The orientation of a line; on the wire "VERTICAL" or "HORIZONTAL".
enum class Direction { Vertical = 0, Horizontal = 1 };

// A line as the wire names it: its direction and the coordinates of its first dot.
struct LineKey {
    Direction Dir = Direction::Horizontal;
    int X = 0;
    int Y = 0;
    friend bool operator==(const LineKey&, const LineKey&) = default;
};

// The grid of a match, built from its size: R dots along the x axis, C along the y axis. Dot (i, j) stands
// at (i, j). The horizontal line (i, j) joins dot (i, j) to dot (i + 1, j), the vertical line (i, j) joins
// dot (i, j) to dot (i, j + 1). Lines are numbered horizontals first, then verticals, each with i outer and
// j inner; box (i, j) is the cell above horizontal (i, j), numbered i outer and j inner, and its sides are
// horizontal (i, j) at the bottom, horizontal (i, j + 1) at the top, vertical (i, j) on the left and
// vertical (i + 1, j) on the right.
class DotsAndBoxesBoard {
public:
    static constexpr std::string_view ASSET_PATH = "dots_and_boxes/board.json";

    struct Box {
        int X = 0;
        int Y = 0;
        // line numbers, in the order top, bottom, left, right
        std::array<int, 4> Sides{};
    };

    // Throws std::invalid_argument for fewer than 2 dots either way, or a grid too large to play.
    DotsAndBoxesBoard(int rowsCount, int columnsCount);
    // {"rowsCount": R, "columnsCount": C}; throws std::runtime_error naming what is wrong.
    static DotsAndBoxesBoard FromJson(const nlohmann::ordered_json& json);
    // The shipped grid size, loaded once per run through the resource loader.
    static std::shared_ptr<const DotsAndBoxesBoard> Load(std::string_view path = ASSET_PATH);

    int RowsCount() const { return _rows; }
    int ColumnsCount() const { return _columns; }
    int HorizontalCount() const { return (_rows - 1) * _columns; }
    int VerticalCount() const { return _rows * (_columns - 1); }
    int LineCount() const { return HorizontalCount() + VerticalCount(); }
    int BoxCount() const { return static_cast<int>(_boxes.size()); }

    // The number of a line; none for coordinates outside the grid.
    std::optional<int> IndexOf(Direction direction, int x, int y) const;
    std::optional<int> IndexOf(const LineKey& key) const { return IndexOf(key.Dir, key.X, key.Y); }
    // Throws std::out_of_range for a number that is no line.
    LineKey LineAt(int line) const;
    // Throws std::out_of_range for a number that is no box.
    const Box& BoxAt(int box) const;
    std::optional<int> BoxIndexOf(int x, int y) const;
    // The boxes the line is a side of: two for an inner line, one for an outer line.
    std::span<const int> BoxesOfLine(int line) const;

    // The name of the line's object in the scene: "line_H_2_0", "line_V_0_3".
    static std::string LineName(const LineKey& key);

private:
    void CheckLine(int line) const;

    int _rows = 0;
    int _columns = 0;
    std::vector<Box> _boxes;
    // per line: its boxes, -1 where there is none
    std::vector<std::array<int, 2>> _lineBoxes;
    std::vector<int> _lineBoxCount;
};

} // namespace Games::DotsAndBoxes
