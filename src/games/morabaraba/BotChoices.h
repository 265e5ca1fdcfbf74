#pragma once
#include "games/morabaraba/MorabarabaState.h"

#include <functional>
#include <optional>
#include <vector>

namespace Games::Morabaraba {

// What the bot plays, on the rules alone. `pick(n)` draws a uniform index from 0 to n - 1 (n > 0); the
// choices draw in the order written below, so that one seed gives one match. Cow lists are the points of a
// side's cows on the board in the order the side's cows were made, which is the order the bot goes through
// them. The bot never flies, also with three cows.
struct BotChoices {
    using Pick = std::function<int(int count)>;
    static constexpr float BLOCK_PLACEMENT_CHANCE = 0.7f;

    // The mill lines with exactly one free point, whoever holds the other two, in the board's order.
    static std::vector<int> CriticalLines(const MorabarabaState& state);
    // The free points of those lines whose other two points hold the seat's cows: where a cow completes a
    // mill. Each point once, by line and within a line in its order.
    static std::vector<int> OwnCriticalPoints(const MorabarabaState& state, int seat,
                                              const std::vector<int>& criticalLines);
    // A placement: complete an own mill when one is open; otherwise, when a line has one free point and
    // `draw` (uniform in [0, 1], drawn before anything else) is 0.7 or less, block a line chosen uniformly
    // on its first free point; otherwise a free point chosen uniformly. None when no point is free.
    static std::optional<int> Placement(const MorabarabaState& state, int seat, float draw, const Pick& pick);
    // A move along the board: when some cows can step onto an own critical point, one of them (uniformly)
    // onto one of those points (uniformly); otherwise a movable cow chosen uniformly onto one of its free
    // adjacent points chosen uniformly. None when no cow can move.
    static std::optional<CowMove> Move(const MorabarabaState& state, int seat, const std::vector<int>& cows,
                                       const Pick& pick);
    // The point of the cow to shoot among the other side's cows on the board (uniformly); none without one.
    static std::optional<int> Shot(const std::vector<int>& targets, const Pick& pick);
};

} // namespace Games::Morabaraba
