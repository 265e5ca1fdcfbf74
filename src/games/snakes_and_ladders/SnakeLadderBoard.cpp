/*
 * Turns the board's JSON into a checked SnakeLadderBoard and answers lookups on it. FromJson reads
 * the squares, then the two blocks, then the presets, through small readers that each check a
 * value before using it. The first broken rule throws through Fail, so a caller gets a whole board
 * or none. The readers pass a "where" text down so that the message names the faulty entry. The
 * lookups rely on what was checked here, above all on the order of the squares.
 */
#include "games/snakes_and_ladders/SnakeLadderBoard.h"
#include "engine/assets/Assets.h"

#include <set>
#include <stdexcept>
#include <tuple>

namespace Games::SnakeAndLadder {

namespace {

using Json = nlohmann::ordered_json;

// Never returns, so the code after each check can take the checked condition for granted.
[[noreturn]] void Fail(const std::string& why) {
    throw std::runtime_error("Snakes and Ladders board: " + why);
}

// The result refers into the caller's JSON and is valid only while that document lives.
const Json& Member(const Json& object, const char* key, const std::string& where) {
    if (!object.is_object() || !object.contains(key)) Fail(where + " has no \"" + key + "\"");
    return object.at(key);
}

int ReadInt(const Json& value, const std::string& where) {
    // Checked first because get<int> would quietly turn 2.5 into 2.
    if (!value.is_number_integer()) Fail(where + " must be an integer");
    return value.get<int>();
}

float ReadNumber(const Json& value, const std::string& where) {
    if (!value.is_number()) Fail(where + " must be a number");
    return value.get<float>();
}

std::pair<int, int> ReadCell(const Json& entry, const std::string& where) {
    const auto& cell = Member(entry, "cell", where);
    if (!cell.is_array() || cell.size() != 2) Fail(where + " \"cell\" must be [x, y]");
    return {ReadInt(cell[0], where + " \"cell\""), ReadInt(cell[1], where + " \"cell\"")};
}

// One formation per pawn count from 1 to the slot count, each with as many points as pawns.
std::vector<Formation> ReadFormations(const Json& value, int slots, const std::string& where) {
    if (!value.is_array()) Fail(where + " \"formations\" must be an array");
    std::vector<Formation> formations;
    // The counts seen so far; they serve both to refuse a duplicate and to find a gap at the end.
    std::set<int> counts;
    for (size_t i = 0; i < value.size(); ++i) {
        const std::string at = where + " formation " + std::to_string(i);
        Formation f;
        f.PieceCount = ReadInt(Member(value[i], "pieceCount", at), at + " \"pieceCount\"");
        if (f.PieceCount < 1 || f.PieceCount > slots)
            Fail(at + " is for " + std::to_string(f.PieceCount) + " pawns, not 1 to " + std::to_string(slots));
        if (!counts.insert(f.PieceCount).second)
            Fail(where + " has two formations for " + std::to_string(f.PieceCount) + " pawns");
        const auto& poses = Member(value[i], "piecePoses", at);
        if (!poses.is_array() || static_cast<int>(poses.size()) != f.PieceCount)
            Fail(at + " must place exactly " + std::to_string(f.PieceCount) + " pawns");
        for (const auto& p : poses) {
            if (!p.is_array() || p.size() != 2) Fail(at + " has a point that is not [x, y]");
            f.PiecePoses.push_back({ReadNumber(p[0], at), ReadNumber(p[1], at)});
        }
        formations.push_back(std::move(f));
    }
    // Every count is distinct and within 1 to slots, so the size alone shows whether one is
    // absent: with 4 slots, counts 1, 2 and 4 give a size of 3 and are refused.
    if (static_cast<int>(counts.size()) != slots)
        Fail(where + " needs a formation for every pawn count from 1 to " + std::to_string(slots));
    return formations;
}

// Unlike the squares, which share one slot count and one set of formations, each block brings its
// own. The slot count is read first because the formations are checked against it.
SnakeLadderBoard::Block ReadBlock(const Json& json, const char* key) {
    const std::string where = std::string("\"") + key + "\"";
    const auto& entry = Member(json, key, "the board");
    SnakeLadderBoard::Block block;
    std::tie(block.X, block.Y) = ReadCell(entry, where);
    block.Slots = ReadInt(Member(entry, "slots", where), where + " \"slots\"");
    if (block.Slots < SnakeLadderBoard::MAX_PAWNS)
        Fail(where + " needs a slot for each of " + std::to_string(SnakeLadderBoard::MAX_PAWNS) + " pawns");
    block.Formations = ReadFormations(Member(entry, "formations", where), block.Slots, where);
    return block;
}

// Serves ladders and snakes alike: from and to are the JSON keys of the two ends, and up gives the
// direction a jump must take.
std::vector<Jump> ReadJumps(const Json& value, const char* from, const char* to, bool up,
                            const std::string& where) {
    if (!value.is_array()) Fail(where + " must be an array");
    std::vector<Jump> jumps;
    for (size_t i = 0; i < value.size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        Jump j{ReadInt(Member(value[i], from, at), at), ReadInt(Member(value[i], to, at), at)};
        if (!SnakeLadderBoard::IsSquare(j.From) || !SnakeLadderBoard::IsSquare(j.To))
            Fail(at + " must join two squares of 1 to 100");
        // Equal ends fail in both directions, so a jump from 14 to 14 is neither a ladder nor a
        // snake.
        if (up ? j.To <= j.From : j.To >= j.From)
            Fail(at + (up ? " must lead up" : " must lead down"));
        jumps.push_back(j);
    }
    return jumps;
}

PresetLayout ReadPreset(const Json& entry, size_t index) {
    const std::string where = "preset " + std::to_string(index);
    PresetLayout preset;
    const auto& id = Member(entry, "id", where);
    if (!id.is_string() || id.get_ref<const std::string&>().empty()) Fail(where + " needs an id");
    preset.Id = id.get<std::string>();
    // Once the id is known, messages name the preset by it instead of by its index.
    const std::string named = "preset \"" + preset.Id + "\"";
    preset.Ladders = ReadJumps(Member(entry, "ladders", named), "foot", "top", true, named + " ladders");
    preset.Snakes = ReadJumps(Member(entry, "snakes", named), "mouth", "tail", false, named + " snakes");

    // Collected over both lists, so a ladder and a snake cannot start on the same square either.
    // Two jumps may share an end.
    std::set<int> starts, ends;
    for (const auto* list : {&preset.Ladders, &preset.Snakes})
        for (const Jump& j : *list) {
            if (!starts.insert(j.From).second)
                Fail(named + ": two jumps start on square " + std::to_string(j.From));
            ends.insert(j.To);
        }
    // With the direction checks, this and the next loop keep the last square out of every jump: a
    // foot at 100 would have no higher top, and a tail lies below its mouth.
    for (const Jump& j : preset.Ladders)
        if (j.To == SnakeLadderBoard::SQUARE_COUNT) Fail(named + ": a ladder's top is the last square");
    for (const Jump& j : preset.Snakes)
        if (j.From == SnakeLadderBoard::SQUARE_COUNT) Fail(named + ": a snake's mouth is the last square");
    // Rules out chains: a ladder from 4 to 14 and a snake from 14 to 7 cannot stand in one preset.
    // One JumpFrom lookup after a landing is therefore enough.
    for (int end : ends)
        if (starts.count(end))
            Fail(named + ": square " + std::to_string(end) + " ends one jump and starts another");
    return preset;
}

} // namespace

// The order of the two lists does not matter for a preset that passed ReadPreset, since at most
// one jump starts on a square.
std::optional<Jump> PresetLayout::JumpFrom(int square) const {
    for (const auto* list : {&Ladders, &Snakes})
        for (const Jump& j : *list)
            if (j.From == square) return j;
    return std::nullopt;
}

const SnakeLadderBoard::Block& SnakeLadderBoard::Square(int number) const {
    if (!IsSquare(number))
        throw std::out_of_range("Snakes and Ladders board: square " + std::to_string(number) +
                                " is not one of 1 to 100");
    // Square 1 is stored at index 0 and square 100 at index 99.
    return _squares[static_cast<size_t>(number - 1)];
}

// The pointer refers into this board's own list, so it must not outlive the board.
const PresetLayout* SnakeLadderBoard::FindPreset(std::string_view id) const {
    for (const auto& p : _presets)
        if (p.Id == id) return &p;
    return nullptr;
}

SnakeLadderBoard SnakeLadderBoard::FromJson(const Json& json) {
    if (!json.is_object()) Fail("the file must hold a JSON object");
    SnakeLadderBoard board;

    const int slots = ReadInt(Member(json, "slotsPerSquare", "the board"), "\"slotsPerSquare\"");
    if (slots < MAX_PAWNS) Fail("every square needs a slot for each of " + std::to_string(MAX_PAWNS) + " pawns");
    const auto formations = ReadFormations(Member(json, "formations", "the board"), slots, "the squares'");

    const auto& squares = Member(json, "squares", "the board");
    if (!squares.is_array() || squares.size() != SQUARE_COUNT)
        Fail("\"squares\" must list the " + std::to_string(SQUARE_COUNT) + " squares");
    // Shared by the squares and, further down, the two blocks, so that no two of the 102 places
    // have the same cell.
    std::set<std::pair<int, int>> cells;
    for (size_t i = 0; i < squares.size(); ++i) {
        const std::string where = "square " + std::to_string(i + 1);
        // The number must match the position in the list, because Square finds a square by its
        // index and the number itself is not stored.
        if (ReadInt(Member(squares[i], "number", where), where + " \"number\"") != static_cast<int>(i) + 1)
            Fail("\"squares\" must be in order: entry " + std::to_string(i) + " is not " + where);
        Block square;
        std::tie(square.X, square.Y) = ReadCell(squares[i], where);
        if (!cells.insert({square.X, square.Y}).second) Fail(where + " shares its cell with another square");
        square.Slots = slots;
        // Each square gets its own copy of the common formations.
        square.Formations = formations;
        board._squares.push_back(std::move(square));
    }
    board._startBlock = ReadBlock(json, "startBlock");
    board._waitingBlock = ReadBlock(json, "waitingBlock");
    for (const Block* block : {&board._startBlock, &board._waitingBlock})
        if (!cells.insert({block->X, block->Y}).second) Fail("a block shares its cell with another");

    const auto& presets = Member(json, "presets", "the board");
    if (!presets.is_array() || presets.empty()) Fail("\"presets\" must list at least one preset");
    std::set<std::string> ids;
    for (size_t i = 0; i < presets.size(); ++i) {
        auto preset = ReadPreset(presets[i], i);
        // FindPreset returns the first match, so a second preset with the same id could never be
        // found.
        if (!ids.insert(preset.Id).second) Fail("two presets are called \"" + preset.Id + "\"");
        board._presets.push_back(std::move(preset));
    }
    return board;
}

std::shared_ptr<const SnakeLadderBoard> SnakeLadderBoard::Load(std::string_view path) {
    return Engine::Resources::Assets::LoadWith<SnakeLadderBoard>(path, "Snakes and Ladders board",
                                                                 &SnakeLadderBoard::FromJson);
}

} // namespace Games::SnakeAndLadder
