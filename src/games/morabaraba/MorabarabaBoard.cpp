/*
 * Builds the board from parsed JSON in one pass and answers lookups on it. Points are read before
 * mills, since a mill's ids are checked against the number of points. The first broken rule
 * throws, so a half-read board never reaches the caller. The id minus one is the index into both
 * the points and the per-point mill lists, and the reader's id check is what makes that valid.
 */
#include "games/morabaraba/MorabarabaBoard.h"
#include "engine/assets/Assets.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>

namespace Games::Morabaraba {

namespace {

[[noreturn]] void Fail(const std::string& why) {
    throw std::runtime_error("Morabaraba board: " + why);
}

// The result refers into the given object, so it is valid only as long as the JSON is.
const nlohmann::ordered_json& Member(const nlohmann::ordered_json& object, const char* key,
                                     const std::string& where) {
    if (!object.is_object() || !object.contains(key)) Fail(where + " has no \"" + key + "\"");
    return object.at(key);
}

int ReadInt(const nlohmann::ordered_json& value, const std::string& where) {
    // Only JSON integers pass: 3.0 and "3" are both refused.
    if (!value.is_number_integer()) Fail(where + " must be an integer");
    return value.get<int>();
}

// A list of distinct wire ids of the board.
std::vector<int> ReadIds(const nlohmann::ordered_json& value, int pointCount, const std::string& where) {
    if (!value.is_array()) Fail(where + " must be an array of point ids");
    std::vector<int> out;
    for (size_t i = 0; i < value.size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        const int id = ReadInt(value[i], at);
        // The range is checked here so that later code can use id - 1 as an index without testing
        // again.
        if (id < 1 || id > pointCount) Fail(at + " = " + std::to_string(id) + " is not a point of the board");
        if (std::find(out.begin(), out.end(), id) != out.end())
            Fail(where + " lists point " + std::to_string(id) + " twice");
        out.push_back(id);
    }
    return out;
}

// MillsThrough returns a reference, so an unknown id needs a lasting empty list to refer to.
const std::vector<int> NO_LINES;

} // namespace

MorabarabaBoard MorabarabaBoard::FromJson(const nlohmann::ordered_json& json) {
    if (!json.is_object()) Fail("the file must hold a JSON object");
    MorabarabaBoard board;

    const auto& points = Member(json, "points", "the board");
    if (!points.is_array() || points.empty()) Fail("\"points\" must be a non-empty array");
    const int count = static_cast<int>(points.size());
    std::set<std::pair<int, int>> cells;
    for (int i = 0; i < count; ++i) {
        const auto& entry = points[static_cast<size_t>(i)];
        const std::string where = "point " + std::to_string(i + 1);
        Point p;
        p.Id = ReadInt(Member(entry, "id", where), where + " \"id\"");
        // The first entry must have id 1, the second id 2 and so on. A gap or a swap would make
        // every id - 1 lookup return the wrong point.
        if (p.Id != i + 1) Fail(where + " has the id " + std::to_string(p.Id) + "; ids follow the list order");
        const auto& cell = Member(entry, "cell", where);
        if (!cell.is_array() || cell.size() != 2) Fail(where + " \"cell\" must be [x, y]");
        p.X = ReadInt(cell[0], where + " \"cell\"");
        p.Y = ReadInt(cell[1], where + " \"cell\"");
        if (!cells.insert({p.X, p.Y}).second) Fail(where + " shares its cell with another point");
        // The full count is already known, so a point may name neighbours that come later in the
        // list.
        p.Adjacent = ReadIds(Member(entry, "adjacent", where), count, where + " \"adjacent\"");
        if (std::find(p.Adjacent.begin(), p.Adjacent.end(), p.Id) != p.Adjacent.end())
            Fail(where + " is adjacent to itself");
        board._points.push_back(std::move(p));
    }

    const auto& mills = Member(json, "mills", "the board");
    if (!mills.is_array()) Fail("\"mills\" must be an array of lines");
    // Each point gets its list up front, so a point on no line keeps an empty one.
    board._millsThrough.assign(static_cast<size_t>(count), {});
    std::set<std::vector<int>> seen;
    for (size_t i = 0; i < mills.size(); ++i) {
        const std::string where = "mill " + std::to_string(i);
        auto ids = ReadIds(mills[i], count, where);
        if (ids.size() != 3) Fail(where + " must hold three points");
        // A sorted copy serves as the key, so [1, 2, 3] and [3, 2, 1] count as the same line,
        // while the stored mill keeps the order of the file.
        auto key = ids;
        std::sort(key.begin(), key.end());
        if (!seen.insert(key).second) Fail(where + " repeats another line");
        board._mills.push_back({ids[0], ids[1], ids[2]});
        for (int id : ids)
            board._millsThrough[static_cast<size_t>(id - 1)].push_back(static_cast<int>(i));
    }
    return board;
}

std::shared_ptr<const MorabarabaBoard> MorabarabaBoard::Load(std::string_view path) {
    return Engine::Resources::Assets::LoadWith<MorabarabaBoard>(path, "Morabaraba board",
                                                                &MorabarabaBoard::FromJson);
}

const MorabarabaBoard::Point& MorabarabaBoard::PointAt(int id) const {
    if (!IsPoint(id))
        throw std::out_of_range("Morabaraba board: point " + std::to_string(id) + " is not on the board");
    return _points[static_cast<size_t>(id - 1)];
}

// Only the list of the starting point is searched. If point 1 lists 2 but 2 does not list 1, a
// step from 1 to 2 is adjacent and the step back is not.
bool MorabarabaBoard::AreAdjacent(int from, int to) const {
    if (!IsPoint(from) || !IsPoint(to)) return false;
    const auto& adjacent = _points[static_cast<size_t>(from - 1)].Adjacent;
    return std::find(adjacent.begin(), adjacent.end(), to) != adjacent.end();
}

const std::vector<int>& MorabarabaBoard::MillsThrough(int id) const {
    return IsPoint(id) ? _millsThrough[static_cast<size_t>(id - 1)] : NO_LINES;
}

} // namespace Games::Morabaraba
