#pragma once
#include "engine/core/Math.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Games::SnakeAndLadder {

// A layout of the pawns seated on one square or block: the offsets of the first, second, ... occupied slot.
struct Formation {
    int PieceCount = 0;
    std::vector<Engine::Vector2> PiecePoses;
};

// A ladder (foot below its top) or a snake (mouth above its tail): a pawn standing on From goes to To.
struct Jump {
    int From = 0;
    int To = 0;
    bool IsLadder() const { return To > From; }
    friend bool operator==(const Jump&, const Jump&) = default;
};

// One layout of snakes and ladders, named by the id the server's "boardPreset" gives.
struct PresetLayout {
    std::string Id;
    std::vector<Jump> Ladders;
    std::vector<Jump> Snakes;
    // The ladder or snake that starts on the square; none for an ordinary square.
    std::optional<Jump> JumpFrom(int square) const;
};

// The Snakes and Ladders board as data: the 100 squares in walking order with their cells on the 10 x 10
// grid, the start and waiting blocks, the pawn slots and their formations, and the presets. Loaded from
// assets/snakes_and_ladders/board.json; a file that breaks the board's invariants is refused with the
// reason. A sound preset keeps ladder tops and snake mouths off the last square, starts at most one jump on a
// square, and never ends a jump on a square where another starts.
class SnakeLadderBoard {
public:
    static constexpr int SQUARE_COUNT = 100;
    static constexpr int START_BLOCK = -2;
    static constexpr int WAITING_BLOCK = -1;
    static constexpr int MAX_PAWNS = 4;
    static constexpr std::string_view ASSET_PATH = "snakes_and_ladders/board.json";

    struct Block {
        int X = 0; // the cell on the board's grid (the blocks stand left of the board)
        int Y = 0;
        int Slots = 0;
        std::vector<Formation> Formations;
    };

    // Throws std::runtime_error naming what is wrong.
    static SnakeLadderBoard FromJson(const nlohmann::ordered_json& json);
    // The board asset, loaded once per run through the resource loader.
    static std::shared_ptr<const SnakeLadderBoard> Load(std::string_view path = ASSET_PATH);

    static bool IsSquare(int number) { return number >= 1 && number <= SQUARE_COUNT; }
    // The square with that number (1 to 100); throws std::out_of_range for any other.
    const Block& Square(int number) const;
    const Block& StartBlock() const { return _startBlock; }
    const Block& WaitingBlock() const { return _waitingBlock; }

    const std::vector<PresetLayout>& Presets() const { return _presets; }
    // The preset with that id (ordinal comparison); none when the board has no such preset.
    const PresetLayout* FindPreset(std::string_view id) const;

private:
    std::vector<Block> _squares;
    Block _startBlock;
    Block _waitingBlock;
    std::vector<PresetLayout> _presets;
};

} // namespace Games::SnakeAndLadder
