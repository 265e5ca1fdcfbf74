#pragma once
#include <nlohmann/json_fwd.hpp>

#include <array>
#include <memory>
#include <string_view>
#include <vector>

namespace Games::Morabaraba {

// The Morabaraba board as data: its points by wire id (1 to PointCount, the order every client and the
// server share), each point's neighbours along the board's lines, and every line of three points that makes
// a mill. Loaded from assets/morabaraba/board.json; a file that breaks the board's invariants is refused
// with the reason. Adjacency is taken as the file gives it; it is not made symmetric.
class MorabarabaBoard {
public:
    static constexpr std::string_view ASSET_PATH = "morabaraba/board.json";
    using Line = std::array<int, 3>;

    struct Point {
        int Id = 0;
        int X = 0; // the cell on the board's grid, for drawing
        int Y = 0;
        std::vector<int> Adjacent; // wire ids, in the file's order
    };

    // Throws std::runtime_error naming what is wrong.
    static MorabarabaBoard FromJson(const nlohmann::ordered_json& json);
    // The board asset, loaded once per run through the resource loader.
    static std::shared_ptr<const MorabarabaBoard> Load(std::string_view path = ASSET_PATH);

    int PointCount() const { return static_cast<int>(_points.size()); }
    bool IsPoint(int id) const { return id >= 1 && id <= PointCount(); }
    // Throws std::out_of_range for an id that is not on the board.
    const Point& PointAt(int id) const;
    const std::vector<Point>& Points() const { return _points; }
    bool AreAdjacent(int from, int to) const;

    // The mill lines in the order they are tested.
    const std::vector<Line>& Mills() const { return _mills; }
    // The indexes into Mills() of the lines through a point; empty for an id not on the board.
    const std::vector<int>& MillsThrough(int id) const;

private:
    std::vector<Point> _points;
    std::vector<Line> _mills;
    std::vector<std::vector<int>> _millsThrough; // per point index
};

} // namespace Games::Morabaraba
