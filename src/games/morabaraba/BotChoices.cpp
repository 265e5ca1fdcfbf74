/*
 * Chooses the bot's placements, moves and shots from the rule state alone, without touching the
 * scene or changing the state. Placement and Move first look for lines with one free point, then
 * narrow them to points where the seat holds the other two, and fall back to a random legal
 * choice. Chance comes in only through `pick` and `draw`, so the same state and the same numbers
 * give the same choice. Adding, dropping or reordering a draw changes what a given seed plays.
 */
#include "games/morabaraba/BotChoices.h"

#include <algorithm>

namespace Games::Morabaraba {

namespace {

// The list must not be empty: the upper bound would be -1 and there would be no item to return. An
// index outside the list is pulled to its nearest end, so with 3 items a pick of 5 gives the last
// one.
template <class T>
const T& Draw(const std::vector<T>& items, const BotChoices::Pick& pick) {
    const int i = pick(static_cast<int>(items.size()));
    return items[static_cast<size_t>(std::clamp(i, 0, static_cast<int>(items.size()) - 1))];
}

bool Contains(const std::vector<int>& items, int value) {
    return std::find(items.begin(), items.end(), value) != items.end();
}

std::vector<int> FreeAdjacents(const MorabarabaState& state, int point) {
    std::vector<int> free;
    for (int to : state.Board().PointAt(point).Adjacent)
        if (state.IsFree(to)) free.push_back(to);
    return free;
}

} // namespace

std::vector<int> BotChoices::CriticalLines(const MorabarabaState& state) {
    std::vector<int> lines;
    const auto& mills = state.Board().Mills();
    for (size_t i = 0; i < mills.size(); ++i) {
        const auto freeCount = std::count_if(mills[i].begin(), mills[i].end(),
                                             [&](int p) { return state.IsFree(p); });
        if (freeCount == 1) lines.push_back(static_cast<int>(i));
    }
    return lines;
}

// A given line has one free point, so two own cows mean the seat holds the rest of it. Two such
// lines can share their free point; it is then listed once and gets no double chance in the draw.
std::vector<int> BotChoices::OwnCriticalPoints(const MorabarabaState& state, int seat,
                                               const std::vector<int>& criticalLines) {
    std::vector<int> points;
    const auto& mills = state.Board().Mills();
    for (int line : criticalLines) {
        const auto& l = mills[static_cast<size_t>(line)];
        const auto own = std::count_if(l.begin(), l.end(), [&](int p) { return state.OccupantOf(p) == seat; });
        if (own != 2) continue;
        for (int p : l)
            if (state.IsFree(p) && !Contains(points, p)) points.push_back(p);
    }
    return points;
}

std::optional<int> BotChoices::Placement(const MorabarabaState& state, int seat, float draw, const Pick& pick) {
    const auto lines = CriticalLines(state);
    if (!lines.empty()) {
        const auto own = OwnCriticalPoints(state, seat, lines);
        if (!own.empty()) return Draw(own, pick);
        // The limit is inclusive: 0.65 and 0.7 block, 0.8 goes on to the random placement. The
        // line drawn may hold cows of either side, or one of each.
        if (draw <= BLOCK_PLACEMENT_CHANCE) {
            const auto& line = state.Board().Mills()[static_cast<size_t>(Draw(lines, pick))];
            for (int p : line)
                if (state.IsFree(p)) return p;
        }
    }
    std::vector<int> free;
    for (int p = 1; p <= state.Board().PointCount(); ++p)
        if (state.IsFree(p)) free.push_back(p);
    if (free.empty()) return std::nullopt;
    return Draw(free, pick);
}

std::optional<CowMove> BotChoices::Move(const MorabarabaState& state, int seat, const std::vector<int>& cows,
                                        const Pick& pick) {
    const auto lines = CriticalLines(state);
    if (!lines.empty()) {
        const auto own = OwnCriticalPoints(state, seat, lines);
        std::vector<int> candidates;
        // A cow that reaches two of the points is still one candidate, so the first draw is even
        // between cows, not between routes. The second draw then picks among the points that cow
        // can reach.
        for (int target : own)
            for (int cow : cows)
                if (state.OccupantOf(cow) == seat && !Contains(candidates, cow) &&
                    Contains(FreeAdjacents(state, cow), target))
                    candidates.push_back(cow);
        if (!candidates.empty()) {
            const int cow = Draw(candidates, pick);
            std::vector<int> targets;
            for (int to : FreeAdjacents(state, cow))
                if (Contains(own, to)) targets.push_back(to);
            if (!targets.empty()) return CowMove{cow, Draw(targets, pick)};
        }
    }
    // Reached when no line is critical or no cow can step onto an own critical point. Filtering
    // out blocked cows here guarantees the last draw a list that isn't empty.
    std::vector<int> movable;
    for (int cow : cows)
        if (state.OccupantOf(cow) == seat && !FreeAdjacents(state, cow).empty()) movable.push_back(cow);
    if (movable.empty()) return std::nullopt;
    const int cow = Draw(movable, pick);
    return CowMove{cow, Draw(FreeAdjacents(state, cow), pick)};
}

std::optional<int> BotChoices::Shot(const std::vector<int>& targets, const Pick& pick) {
    if (targets.empty()) return std::nullopt;
    return Draw(targets, pick);
}

} // namespace Games::Morabaraba
