/*
 * Sends matchmaking requests for five games and remembers which game the latest one was for. A
 * service call turns a game id into a new repository, makes it current, and awaits the request
 * that repository builds. The repositories share one implementation and differ in their paths,
 * name and player count. The service's _repository is the state that links calls: the calls that
 * name a game replace it, and a cancel reads it.
 */
#include "matches/MatchmakeService.h"
#include "matches/GameSelectionController.h"
#include "network/rest/ServiceHandler.h"
#include "engine/json/Json.h"

#include <stdexcept>

namespace Game::Network::Rest::Services::Matchmake::Repository {

// Reads the mode chosen at the time of the call, so the count is worked out anew for each request
// rather than kept from an earlier one.
int MatchMakeRepositoryBase::PlayerCountFromMode() {
    const auto& config = GameSelection::GameSelectionController::CURRENT_CONFIG;
    if (!config) throw std::logic_error("MatchMakeRepository:: no game mode is chosen");
    if (config->HasDefinition("2PLAYER_CASUAL")) return 2;
    if (config->HasDefinition("4PLAYER_CASUAL")) return 4;
    return 0;
}

// PlayersRequired is virtual: Morabaraba and Dots and Boxes give a fixed 2, while the other three
// ask PlayerCountFromMode and so throw when no mode is chosen. With a count of 2 the body is an
// object whose playersRequiredToStart is 2.
std::string MatchMakeRepositoryBase::PlayersRequiredBody() const {
    Engine::Json::Value body = Engine::Json::Value::object();
    body["playersRequiredToStart"] = PlayersRequired();
    return Engine::Json::Dump(body);
}

// Not a coroutine: the body is built and logged before Send is called, so an exception from the
// player count leaves here directly and no request is made.
Engine::Task<RequestResult<bool>> MatchMakeRepositoryBase::StartMatchMake() {
    auto body = PlayersRequiredBody();
    Log("StartMatchMake", "Start matchmake request sent. Data: ", body);
    return Send<bool>(_path, HttpMethod::Post, body);
}

// Uses the same path and the same kind of body as the start; only the Delete verb tells the server
// that this is a cancel.
Engine::Task<RequestResult<bool>> MatchMakeRepositoryBase::CancelMatchMake() {
    auto body = PlayersRequiredBody();
    Log("CancelMatchMake", "Cancel matchmake request sent. Data: ", body);
    return Send<bool>(_path, HttpMethod::Delete, body);
}

Engine::Task<RequestResult<Models::FriendlyMatchmakeResponse>>
MatchMakeRepositoryBase::StartFriendlyMatchMake() {
    // Adds "/friendly" to the game's path, so Ludo posts to "/api/v1/ludo/match-make/friendly".
    // The reply carries the match id that others need for joining.
    auto body = PlayersRequiredBody();
    Log("StartFriendlyMatchMake", "Start friendly matchmake request sent. Data: ", body);
    return Send<Models::FriendlyMatchmakeResponse>(_path + "/friendly", HttpMethod::Post, body);
}

// Sends the match id alone, without a player count, so it works with no mode chosen. The path is
// _joinPath, which need not lie under _path.
Engine::Task<RequestResult<bool>> MatchMakeRepositoryBase::JoinFriendlyMatchMake(const std::string& matchId) {
    Engine::Json::Value json = Engine::Json::Value::object();
    json["matchId"] = matchId;
    auto body = Engine::Json::Dump(json);
    Log("JoinFriendlyMatchMake", "Join friendly matchmake request sent. Data: ", body);
    return Send<bool>(_joinPath, HttpMethod::Post, body);
}

Engine::Task<RequestResult<Models::WithBotMatchmakeResponse>>
MatchMakeRepositoryBase::StartMatchMakeWithBot() {
    // There is no body here, so the chosen mode is neither read nor required.
    Log("StartMatchMakeWithBot", "Start matchmake with bot request sent.");
    return Send<Models::WithBotMatchmakeResponse>(_path + "/with-bot", HttpMethod::Post);
}

} // namespace Game::Network::Rest::Services::Matchmake::Repository

namespace Repo = Game::Network::Rest::Services::Matchmake::Repository;

// The ids are compared exactly, including case and spelling, and differ from the repository names:
// "DOT_LINE" gives the repository named "DotsAndBoxes". Each call makes a new object that holds
// the handler weakly.
std::shared_ptr<MatchmakeService::Repository>
MatchmakeService::CreateRepository(const std::string& game) const {
    if (game == "MORABARABA") return std::make_shared<Repo::MorabarabaMatchMakeRepository>(_serviceHandler);
    if (game == "DOT_LINE") return std::make_shared<Repo::DotsAndBoxesMatchMakeRepository>(_serviceHandler);
    if (game == "FAMILY_NAME") return std::make_shared<Repo::EsmfamilMatchMakeRepository>(_serviceHandler);
    if (game == "SNEKE_LADDER")
        return std::make_shared<Repo::SnakeLadderMatchMakeRepository>(_serviceHandler);
    if (game == "MENCH") return std::make_shared<Repo::LudoMatchMakeRepository>(_serviceHandler);
    throw std::invalid_argument("MatchmakeService:: CreateRepository:: entered game is not defined");
}

std::shared_ptr<MatchmakeService::Repository> MatchmakeService::Switch(const std::string& game,
                                                                       const std::string& operation,
                                                                       const std::string& before,
                                                                       const std::string& after) {
    // Creation comes first because it can throw: an unknown id then leaves the previous repository
    // current and writes no log line.
    auto repo = CreateRepository(game);
    _repository = repo;
    // The two text pieces enclose the repository's name, not the id: "MENCH" is logged as
    // Matchmake for 'Ludo' request sent.
    Logger::Log::NetworkInfo("MatchmakeService:: ", operation, ":: ", before, repo->Name(), after);
    return repo;
}

// Each operation keeps the repository it started on until it ends, whatever becomes current meanwhile.
Engine::Task<MatchmakeService::RequestResult<bool>>
MatchmakeService::StartMatchMake(const std::string& game) {
    // The parameter is a reference and could dangle once the coroutine suspends; the copy lives in
    // the coroutine's own frame.
    std::string id = game;
    auto repo = Switch(id, "StartMatchMake", "Matchmake for '", "' request sent.");
    auto startTask = repo->StartMatchMake();
    co_return co_await startTask;
}

Engine::Task<std::optional<MatchmakeService::RequestResult<bool>>> MatchmakeService::CancelMatchMake() {
    // The local pointer keeps this repository alive during the await even if another call replaces
    // _repository. A cancel does not clear _repository, so a later cancel goes to the same game
    // again.
    auto repo = _repository;
    if (!repo) co_return std::nullopt;
    auto cancelTask = repo->CancelMatchMake();
    co_return co_await cancelTask;
}

Engine::Task<MatchmakeService::RequestResult<MatchmakeService::FriendlyMatchmakeResponse>>
MatchmakeService::StartFriendlyMatchMake(const std::string& game) {
    std::string id = game;
    // The repository becomes current before the request is sent, so a cancel can reach this game
    // whatever the outcome of the request.
    auto repo = Switch(id, "StartFriendlyMatchMake", "Friendly Matchmake for '", "' request sent.");
    auto friendlyTask = repo->StartFriendlyMatchMake();
    co_return co_await friendlyTask;
}

Engine::Task<MatchmakeService::RequestResult<bool>>
MatchmakeService::JoinFriendlyMatchMake(const std::string& matchId, const std::string& game) {
    // Both strings are copied for the same reason as in StartMatchMake: the caller's references
    // may not last as long as the coroutine.
    std::string match = matchId;
    std::string id = game;
    auto repo = Switch(id, "JoinFriendlyMatchMake", "Join friendly Matchmake for '", "' request sent.");
    auto joinTask = repo->JoinFriendlyMatchMake(match);
    co_return co_await joinTask;
}

Engine::Task<MatchmakeService::RequestResult<MatchmakeService::WithBotMatchmakeResponse>>
MatchmakeService::StartMatchMakeWithBot(const std::string& game) {
    std::string id = game;
    // A game against a bot also becomes the current one, so a later cancel is sent to its
    // repository.
    auto repo = Switch(id, "StartMatchMakeWithBot", "Matchmake for '", "' with Bot request sent.");
    auto withBotTask = repo->StartMatchMakeWithBot();
    co_return co_await withBotTask;
}
