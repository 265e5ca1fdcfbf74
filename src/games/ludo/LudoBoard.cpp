/*
 * Builds the Ludo board from JSON and refuses any file that breaks its rules, so game code can
 * index the tables without checking the data again. FromJson reads the positions first, then each
 * colour's home spots and path, which refer to positions by their place in that list. The small
 * readers above it check one value each and throw with a text that names the faulty entry. A
 * failure leaves by exception, so a half-built board is never returned. Load hands FromJson to the
 * asset loader as its parser.
 */
#include "games/ludo/LudoBoard.h"
#include "engine/assets/Assets.h"
#include "engine/json/Json.h"

#include <set>
#include <stdexcept>
#include <string>

namespace Games::Ludo {

namespace {

// The index is the colour's number, so the order must match TokenColor: ReadColor casts the index
// to the enum and ColorName looks the name up by number. The names are also the keys under
// "homeSpots" and "paths".
constexpr std::array<std::string_view, LudoBoard::COLOR_COUNT> COLOR_NAMES = {"blue", "green", "red",
                                                                              "yellow"};

// Being noreturn, it lets ReadColor and ReadKind end with a call to it instead of a return value.
[[noreturn]] void Fail(const std::string& why) {
    throw std::runtime_error("Ludo board: " + why);
}

// The result refers into the given JSON object and is valid only as long as that object lives.
const nlohmann::ordered_json& Member(const nlohmann::ordered_json& object, const char* key,
                                     const std::string& where) {
    if (!object.is_object() || !object.contains(key)) Fail(where + " has no \"" + key + "\"");
    return object.at(key);
}

int ReadInt(const nlohmann::ordered_json& value, const std::string& where) {
    // A number written with a fraction, such as 4.0, is parsed as floating point and is refused
    // too.
    if (!value.is_number_integer()) Fail(where + " must be an integer");
    return value.get<int>();
}

TokenColor ReadColor(const nlohmann::ordered_json& value, const std::string& where) {
    // Names must match exactly, including case. A value that is not a string skips the loop and
    // fails below with the same message.
    if (value.is_string())
        for (int c = 0; c < LudoBoard::COLOR_COUNT; ++c)
            if (value.get<std::string>() == COLOR_NAMES[c]) return static_cast<TokenColor>(c);
    Fail(where + " is not one of blue, green, red, yellow");
}

LudoBoard::PositionKind ReadKind(const nlohmann::ordered_json& value, const std::string& where) {
    if (value.is_string()) {
        const auto& s = value.get_ref<const std::string&>();
        if (s == "home") return LudoBoard::PositionKind::HomeSpot;
        if (s == "track") return LudoBoard::PositionKind::Track;
        if (s == "column") return LudoBoard::PositionKind::HomeColumn;
        if (s == "goal") return LudoBoard::PositionKind::Goal;
    }
    Fail(where + " is not one of home, track, column, goal");
}

// A list of position indexes, each on the board and none twice.
std::vector<int> ReadIndexes(const nlohmann::ordered_json& value, int positionCount,
                             const std::string& where) {
    if (!value.is_array()) Fail(where + " must be an array of position indexes");
    std::vector<int> out;
    std::set<int> seen;
    for (size_t i = 0; i < value.size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        int index = ReadInt(value[i], at);
        if (index < 0 || index >= positionCount)
            Fail(at + " = " + std::to_string(index) + " is not on the board");
        // The insert reports false for an index already seen, so [5, 9, 5] fails at its third
        // entry. FromJson relies on this: a repeated square would have two places in one path.
        if (!seen.insert(index).second) Fail(where + " lists position " + std::to_string(index) + " twice");
        out.push_back(index);
    }
    return out;
}

} // namespace

TokenColor LudoBoard::ColorOf(int number) {
    // Checked before the cast, because an enum made from an unchecked number could later be used
    // as an array index.
    if (number < 0 || number >= COLOR_COUNT)
        throw std::out_of_range("Ludo board: colour " + std::to_string(number) + " is not one of the four");
    return static_cast<TokenColor>(number);
}

int LudoBoard::NumberOf(TokenColor color) {
    // An enum variable can hold a number outside its named values, so the range is checked here as
    // well; ColorName depends on it for its array access.
    int number = static_cast<int>(color);
    if (number < 0 || number >= COLOR_COUNT)
        throw std::out_of_range("Ludo board: colour " + std::to_string(number) + " is not one of the four");
    return number;
}

std::string_view LudoBoard::ColorName(TokenColor color) {
    return COLOR_NAMES[NumberOf(color)];
}

const LudoBoard::Position& LudoBoard::PositionAt(int index) const {
    if (!IsValidIndex(index))
        throw std::out_of_range("Ludo board: position " + std::to_string(index) + " is not on the board");
    return _positions[index];
}

// The order of the steps matters: the positions must be complete before any index can be checked,
// and a colour's path is checked in full before its tables are stored.
LudoBoard LudoBoard::FromJson(const nlohmann::ordered_json& json) {
    if (!json.is_object()) Fail("the file must hold a JSON object");
    LudoBoard board;

    if (ReadInt(Member(json, "tokensPerColor", "the board"), "\"tokensPerColor\"") != TOKENS_PER_COLOR)
        Fail("\"tokensPerColor\" must be " + std::to_string(TOKENS_PER_COLOR));
    const auto& colors = Member(json, "colors", "the board");
    if (!colors.is_array() || colors.size() != COLOR_COUNT) Fail("\"colors\" must list the four colours");
    // Colour numbers index the per-colour tables, so the file has to list the colours in the same
    // order; a list starting with "green" fails at c = 0.
    for (int c = 0; c < COLOR_COUNT; ++c)
        if (ReadColor(colors[c], "\"colors\"[" + std::to_string(c) + "]") != static_cast<TokenColor>(c))
            Fail("\"colors\" must be blue, green, red, yellow in that order");

    const auto& positions = Member(json, "positions", "the board");
    if (!positions.is_array() || positions.empty()) Fail("\"positions\" must be a non-empty array");
    std::set<std::pair<int, int>> cells;
    for (size_t i = 0; i < positions.size(); ++i) {
        const std::string where = "position " + std::to_string(i);
        const auto& entry = positions[i];
        Position p;
        // A position's index is its place in the array, so inserting or reordering entries in the
        // file means renumbering "homeSpots" and "paths".
        p.Index = static_cast<int>(i);
        p.Kind = ReadKind(Member(entry, "kind", where), where + " \"kind\"");
        // Shared squares must not name a colour, while home spots, column squares and goals must.
        // Member has already proved that the entry is an object.
        if (p.Kind == PositionKind::Track) {
            if (entry.contains("color")) Fail(where + " is on the shared track and has no colour");
        } else {
            p.Color = ReadColor(Member(entry, "color", where), where + " \"color\"");
        }
        const auto& cell = Member(entry, "cell", where);
        if (!cell.is_array() || cell.size() != 2) Fail(where + " \"cell\" must be [x, y]");
        p.X = ReadInt(cell[0], where + " \"cell\"");
        p.Y = ReadInt(cell[1], where + " \"cell\"");
        // Cells are compared as x and y together: [3, 4] and [4, 3] may both occur, but a second
        // [3, 4] fails.
        if (!cells.insert({p.X, p.Y}).second) Fail(where + " shares its cell with another position");
        board._positions.push_back(p);
    }
    // Taken after the loop, as it is the upper limit for the indexes in the lists below.
    const int count = board.PositionCount();

    const auto& homeSpots = Member(json, "homeSpots", "the board");
    const auto& paths = Member(json, "paths", "the board");
    std::set<int> usedGoals;
    for (int c = 0; c < COLOR_COUNT; ++c) {
        const auto color = static_cast<TokenColor>(c);
        const std::string name(COLOR_NAMES[c]);

        auto spots =
            ReadIndexes(Member(homeSpots, name.c_str(), "\"homeSpots\""), count, "\"homeSpots\" of " + name);
        if (spots.size() != TOKENS_PER_COLOR)
            Fail("\"homeSpots\" of " + name + " must list " + std::to_string(TOKENS_PER_COLOR) + " spots");
        // Checked before the move below, which gives the list away to the board.
        for (int s : spots)
            if (!board.IsHomeSpotOf(color, s))
                Fail("\"homeSpots\" of " + name + ": position " + std::to_string(s) + " is not a " + name +
                     " home spot");
        board._homeSpots[c] = std::move(spots);

        auto path = ReadIndexes(Member(paths, name.c_str(), "\"paths\""), count, "\"paths\" of " + name);
        // The first entry is the start and the last the goal, so they must be two entries. This
        // also makes front() and back() below valid.
        if (path.size() < 2) Fail("the " + name + " path must have a start and a goal");
        for (size_t i = 0; i < path.size(); ++i) {
            const Position& p = board._positions[path[i]];
            const std::string at = "the " + name + " path, place " + std::to_string(i);
            // With 3 entries, i = 2 gives 2 + 1 == 3 and is the last place. That place must be the
            // colour's own goal; the earlier ones may be track squares or squares of the colour's
            // own column.
            const bool last = i + 1 == path.size();
            if (last) {
                if (p.Kind != PositionKind::Goal || p.Color != color)
                    Fail(at + " must be the " + name + " goal");
            } else if (p.Kind == PositionKind::HomeSpot || p.Kind == PositionKind::Goal) {
                Fail(at + " is a home spot or a goal");
            } else if (p.Kind == PositionKind::HomeColumn && p.Color != color) {
                Fail(at + " is in another colour's home column");
            }
        }
        if (board._positions[path.front()].Kind != PositionKind::Track)
            Fail("the " + name + " path must start on the shared track");
        usedGoals.insert(path.back());
        // The reverse of the path: it gives a position's place without a search, and -1 for
        // positions off this colour's path. On a board of 10 positions, the path [7, 3, 9] sets
        // entry 7 to 0, entry 3 to 1 and entry 9 to 2, and the other seven stay -1.
        board._placeInPath[c].assign(count, -1);
        for (size_t i = 0; i < path.size(); ++i)
            board._placeInPath[c][path[i]] = static_cast<int>(i);
        // Moved last, because the checks and the reverse table above still read the path.
        board._paths[c] = std::move(path);
    }
    if (usedGoals.size() != COLOR_COUNT) Fail("each colour needs a goal of its own");
    return board;
}

// The board comes back as a pointer to const, so its users can share it but not change it.
std::shared_ptr<const LudoBoard> LudoBoard::Load(std::string_view path) {
    return Engine::Resources::Assets::LoadWith<LudoBoard>(path, "Ludo board", &LudoBoard::FromJson);
}

} // namespace Games::Ludo
