// What the server's answers and socket events carry outside the games: the REST envelope, then each model
// read from its "data" as the services read it, and each packet of the match and chat events as the socket
// channels read it. The first byte picks the model; the rest is the answer's body or the event's payload.
#include "account/DailyRewardsService.h"
#include "account/Models.h"
#include "engine/json/Json.h"
#include "engine/json/JsonReadError.h"
#include "fuzz/support/FuzzSupport.h"
#include "matches/GamesModels.h"
#include "matches/LastGameResults.h"
#include "matches/MatchmakeService.h"
#include "network/rest/Models.h"
#include "network/rest/ServiceHandler.h"
#include "network/settings/Models.h"
#include "network/socket/MatchModels.h"
#include "shop/ShopModels.h"
#include "social/ChatModels.h"
#include "social/FriendsModels.h"
#include "social/GroupMemberPacket.h"
#include "social/GroupModels.h"

#include <array>

namespace {

using Game::Network::Rest::ServiceHandler;
namespace Rest = Game::Network::Rest::Services;
namespace Match = Game::Network::Socket::Match::Models;

constexpr const char* Url = "https://server.test/api/v1/fuzz";

// A REST answer whose data is one T.
template <class T>
void Answer(std::string_view body) {
    try {
        const T model = ServiceHandler::GetObject<T>(Url, std::string(body));
        (void)Engine::Json::ToText(model);
    } catch (const Engine::Json::JsonReadError&) {
    }
}

// A REST answer whose data is a list of T.
template <class T>
void ListAnswer(std::string_view body) {
    try {
        const auto models = ServiceHandler::GetObjects<T>(Url, std::string(body));
        (void)Engine::Json::ToText(models);
    } catch (const Engine::Json::JsonReadError&) {
    }
}

// A socket event's payload (already read by the packet decoder), or a text kept in the save file.
template <class T>
void Payload(std::string_view text) {
    auto value = Engine::Json::TryParse(text);
    if (!value) return;
    try {
        const T packet = Engine::Json::FromJson<T>(*value);
        (void)Engine::Json::ToText(packet);
    } catch (const Engine::Json::JsonReadError&) {
    }
}

using Reader = void (*)(std::string_view);

constexpr std::array<Reader, 34> Readers{
    // The envelope on its own, and every error answer's message.
    [](std::string_view body) {
        try {
            (void)ServiceHandler::GetResponse(std::string(body)).Message;
        } catch (const Engine::Json::JsonReadError&) {
        }
    },
    Answer<Rest::GameSettings::Models::GameSettingsResponse>,
    [](std::string_view text) { (void)Rest::GameSettings::Models::Version::Parse(std::string(text)); },
    Answer<Rest::Authentication::Models::PlayerSchema>,
    Answer<Rest::Authentication::Models::RefreshTokenPacket>,
    Answer<Rest::Authentication::Models::OTPVerifyResponse>,
    Answer<Rest::UserProfile::Models::UserProfilePacket>,
    ListAnswer<Rest::UserProfile::Models::UserProfilePacket>,
    Answer<Rest::UserProfile::Models::UserChatIdResponse>,
    ListAnswer<Rest::Assets::Models::AssetPacket>,
    Answer<Rest::DailyReward::Models::DailyRewardResponse>,
    ListAnswer<Rest::Friends::Models::FriendRequestPacket>,
    Answer<Rest::Chat::Models::ChatMessagePacket>,
    Answer<Rest::Chat::Models::ChatInfoPacket>,
    Answer<Rest::Chat::Models::ChatMessagePagedPacket>,
    Answer<Rest::Group::Models::GroupInfoPacket>,
    ListAnswer<Rest::Group::Models::GroupMemberPacket>,
    ListAnswer<Rest::Games::Models::GamesResponse>,
    ListAnswer<Rest::Games::Models::GameStatsResponse>,
    ListAnswer<Rest::Games::Models::GameLeaderboardResponse>,
    Answer<Rest::Games::Models::PlayerRankResponse>,
    Answer<Rest::Matchmake::Models::FriendlyMatchmakeResponse>,
    Answer<Rest::Matchmake::Models::WithBotMatchmakeResponse>,
    ListAnswer<Rest::Shop::Models::ShopConsumablePacket>,
    ListAnswer<Rest::Shop::Models::ShopSubscriptionPacket>,
    Answer<Rest::Shop::Models::UserSubscriptionPacket>,
    Payload<Match::UserLeavePacket>,
    Payload<Match::MatchStartPacket>,
    Payload<Match::MatchEndPacket>,
    Payload<Match::UserTurnPacket>,
    Payload<Match::InGameChatMessagePacket>,
    Payload<Match::DeleteMessageResponse>,
    Payload<Rest::Chat::Models::ChatMessagePacket>,
    Payload<LastGameResults>,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::QuietConsole();
    Fuzz::Input in(data, size);
    const std::uint8_t choice = in.Byte();
    Readers[choice % Readers.size()](in.Rest());
    return 0;
}
