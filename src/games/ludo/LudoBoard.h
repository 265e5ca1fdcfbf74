#pragma once
#include <nlohmann/json.hpp>

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace Games::Ludo {

// The four colours; a player's colour is its seat, its place in the match's user list.
enum class TokenColor { Blue = 0, Green = 1, Red = 2, Yellow = 3 };

// The Ludo board as data: every position with its wire index (its place in the list), each colour's home
// spots and its path from the start square to the goal. Loaded from assets/ludo/board.json; a file that
// breaks the board's invariants is refused with the reason.
class LudoBoard {
public:
    static constexpr int COLOR_COUNT = 4;
    static constexpr int TOKENS_PER_COLOR = 4;
    static constexpr std::string_view ASSET_PATH = "ludo/board.json";

    enum class PositionKind { HomeSpot, Track, HomeColumn, Goal };
    struct Position {
        int Index = 0;
        PositionKind Kind = PositionKind::Track;
        std::optional<TokenColor> Color; // none for the shared track
        int X = 0;                       // the cell on the board's grid
        int Y = 0;
    };

    // Throws std::runtime_error naming what is wrong.
    static LudoBoard FromJson(const nlohmann::ordered_json& json);
    // The board asset, loaded once per run through the resource loader.
    static std::shared_ptr<const LudoBoard> Load(std::string_view path = ASSET_PATH);

    // The colour with that number; throws std::out_of_range outside 0 to 3.
    static TokenColor ColorOf(int number);
    static int NumberOf(TokenColor color);
    static std::string_view ColorName(TokenColor color);

    int PositionCount() const { return static_cast<int>(_positions.size()); }
    bool IsValidIndex(int index) const { return index >= 0 && index < PositionCount(); }
    // Throws std::out_of_range for an index that is not on the board.
    const Position& PositionAt(int index) const;
    const std::vector<Position>& Positions() const { return _positions; }

    // The colour's route: element 0 its start square, the last its goal square.
    const std::vector<int>& Path(TokenColor color) const { return _paths[NumberOf(color)]; }
    int PathLength(TokenColor color) const { return static_cast<int>(Path(color).size()); }
    int Start(TokenColor color) const { return Path(color).front(); }
    int Goal(TokenColor color) const { return Path(color).back(); }
    // The colour's home spots, in the order free spots are taken.
    const std::vector<int>& HomeSpots(TokenColor color) const { return _homeSpots[NumberOf(color)]; }

    // The place of a position in the colour's path; -1 when the path does not pass it.
    int PlaceInPath(TokenColor color, int index) const {
        const auto& places = _placeInPath[NumberOf(color)];
        return index >= 0 && index < static_cast<int>(places.size()) ? places[index] : -1;
    }
    bool IsHomeSpotOf(TokenColor color, int index) const {
        return IsValidIndex(index) && _positions[index].Kind == PositionKind::HomeSpot &&
               _positions[index].Color == color;
    }
    bool IsGoalOf(TokenColor color, int index) const { return index == Goal(color); }

private:
    std::vector<Position> _positions;
    std::array<std::vector<int>, COLOR_COUNT> _paths;
    std::array<std::vector<int>, COLOR_COUNT> _homeSpots;
    std::array<std::vector<int>, COLOR_COUNT> _placeInPath;
};

} // namespace Games::Ludo
