/*
 * Builds the path and JSON body of each call, logs them and hands them to the inherited Send,
 * whose task goes straight back to the caller. The calls keep no state between them, so they may
 * be made in any order. The match info model also gets its two lookups here, which tell the local
 * player's row from the others by IsMe.
 */
#include "games/morabaraba/MorahbarabaGame.h"
#include "network/rest/ServiceHandler.h"

#include <stdexcept>

namespace Game::Network::Rest::Services::Games {

namespace Models {

// Reads the whole list instead of stopping at the first hit, because a second local row has to
// throw. Without a local row the result is empty.
std::optional<MorabarabaInfoResponse::UserHistory> MorabarabaInfoResponse::MyUser() const {
    std::optional<UserHistory> mine;
    for (const auto& row : Players) {
        if (!row.IsMe()) continue;
        if (mine) throw std::runtime_error("MorabarabaInfoResponse:: MyUser:: the local player is listed twice");
        mine = row;
    }
    return mine;
}

// Takes the first row that is not the local player's, so list order decides if there are several.
// It is empty when the local player is alone or the list has no rows.
std::optional<MorabarabaInfoResponse::UserHistory> MorabarabaInfoResponse::OpponentUser() const {
    for (const auto& row : Players)
        if (!row.IsMe()) return row;
    return std::nullopt;
}

} // namespace Models

namespace {

// The body of a move call: a string-keyed object with the keys in the order given.
std::string Body(std::initializer_list<std::pair<const char*, Engine::Json::Value>> members) {
    // Starts as an explicit object, so even an empty member list gives an object. A repeated key
    // would keep its last value.
    Engine::Json::Value body = Engine::Json::Value::object();
    for (const auto& [key, value] : members)
        body[key] = value;
    return Engine::Json::Dump(body);
}

} // namespace

Engine::Task<Rest::Models::RequestResult<Models::MorabarabaInfoResponse>>
MorahbarabaGame::GetInfo(const std::string& matchId) {
    Log("GetInfo", "Get match info request sent.");
    return Send<Models::MorabarabaInfoResponse>(BasePath() + Segment(matchId), HttpMethod::Get);
}

Engine::Task<Rest::Models::RequestResult<bool>> MorahbarabaGame::AddCow(const std::string& matchId, int position,
                                                                        bool completedMill) {
    // The mill flag is the caller's own finding and is passed on untested, as is the position.
    // Position 5 without a mill sends position 5 and hasCompletedMill false.
    auto body = Body({{"position", position}, {"hasCompletedMill", completedMill}});
    Log("AddCow", "Add cow request sent. Body: " + body);
    return Send<bool>(BasePath() + Segment(matchId) + "/cows", HttpMethod::Post, body);
}

Engine::Task<Rest::Models::RequestResult<bool>> MorahbarabaGame::MoveCow(const std::string& matchId, int fromPos,
                                                                         int toPos, bool completedMill) {
    auto body =
        Body({{"fromPosition", fromPos}, {"hasCompletedMill", completedMill}, {"toPosition", toPos}});
    Log("MoveCow", "Move cow request sent. Body: " + body);
    return Send<bool>(BasePath() + Segment(matchId) + "/cows/move", HttpMethod::Post, body);
}

Engine::Task<Rest::Models::RequestResult<bool>> MorahbarabaGame::Drop(const std::string& matchId, int position) {
    auto body = Body({{"position", position}});
    Log("Drop", "Drop cow request sent. Body: " + body);
    return Send<bool>(BasePath() + Segment(matchId) + "/cows/drop", HttpMethod::Post, body);
}

} // namespace Game::Network::Rest::Services::Games
