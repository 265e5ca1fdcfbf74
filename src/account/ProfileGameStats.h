#pragma once
#include "engine/core/Task.h"
#include "matches/GamesModels.h"
#include "network/rest/Models.h"
#include "network/settings/Models.h"

#include <functional>
#include <optional>
#include <string>

// What the profile screen takes from the games screens: a player's per-game statistics, whether the games
// catalogue shows a game as a preview only, and the statistics row of one game.
namespace ProfileGameStats {

using Game::Network::Rest::Services::Games::Models::GameStatsResponse;
using StatsResult = Game::Network::Rest::Models::RequestArrayResult<GameStatsResponse>;

// The statistics of the signed-in player (no id) or of the player with the id. Sent through the handler
// unless a source is set (the games service, once the handler makes it).
Engine::Task<StatsResult> Fetch(std::optional<std::string> userId);
void SetSource(std::function<Engine::Task<StatsResult>(std::optional<std::string>)> source);

// Whether the games catalogue marks the game of this server name as a preview; false while no test is set.
bool IsPreviewGame(const std::string& gameName);
void SetPreviewTest(std::function<bool(const std::string&)> test);

} // namespace ProfileGameStats

// A statistics row of the profile; the row component of the game statistics implements it.
class IGameStatRow {
public:
    virtual ~IGameStatRow() = default;
    virtual void
    Setup(const ProfileGameStats::GameStatsResponse& data,
          const Game::Network::Rest::Services::GameSettings::Models::GameSettingsResponse& settings) = 0;
};
