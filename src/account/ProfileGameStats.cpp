/*
 * Fetches a player's per-game statistics and answers whether a game is a preview, both through
 * functions that can be replaced at run time.
 */
#include "account/ProfileGameStats.h"
#include "engine/text/Url.h"
#include "network/NetworkClient.h"

namespace ProfileGameStats {

namespace {
// A function-local static is built on first use, so a source can be set during static
// initialisation of another file.
std::function<Engine::Task<StatsResult>(std::optional<std::string>)>& Source() {
    static std::function<Engine::Task<StatsResult>(std::optional<std::string>)> source;
    return source;
}
std::function<bool(const std::string&)>& PreviewTest() {
    static std::function<bool(const std::string&)> test;
    return test;
}
} // namespace

Engine::Task<StatsResult> Fetch(std::optional<std::string> userId) {
    // A set source replaces the request entirely. Without a client or handler the caller still
    // gets a finished task with a default result.
    if (Source()) return Source()(std::move(userId));
    if (!Game::Network::NetworkClient::HasInstance()) return Engine::Tasks::FromResult(StatsResult{});
    auto handler = Game::Network::NetworkClient::Instance().ServiceHandler();
    if (!handler) return Engine::Tasks::FromResult(StatsResult{});
    std::string url = "/api/v1/game-stats/user";
    // Encoding keeps the id one path segment, even when it contains a slash.
    if (userId) url += "/" + Engine::Text::Url::EncodePathSegment(*userId);
    return handler->SendRequestArrayAsync<GameStatsResponse>(url, Game::Network::Rest::HttpMethod::Get);
}

void SetSource(std::function<Engine::Task<StatsResult>(std::optional<std::string>)> source) {
    Source() = std::move(source);
}

bool IsPreviewGame(const std::string& gameName) {
    // Calling an empty std::function would throw, hence the check first.
    return PreviewTest() && PreviewTest()(gameName);
}

void SetPreviewTest(std::function<bool(const std::string&)> test) {
    PreviewTest() = std::move(test);
}

} // namespace ProfileGameStats
