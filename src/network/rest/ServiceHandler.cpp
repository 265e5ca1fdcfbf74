/*
 * Carries a REST call from the sign-in gate to a raw exchange and keeps two login tokens
 * enciphered in the save data. Create builds the handler first and its services second, because
 * the services are given a shared pointer to it. Send refuses the call or fills in the request,
 * awaits the platform transport and returns an Exchange; the templates in the header then use IsOk
 * and GetResponse to judge and read it. Token reads go through a per-key memory that notices a
 * rewritten token by its changed stored text.
 */
#include "network/rest/ServiceHandler.h"
#include "account/AssetsService.h"
#include "account/AuthenticationService.h"
#include "account/DailyRewardsService.h"
#include "account/UserProfileService.h"
#include "engine/core/Console.h"
#include "engine/crypto/TokenCipher.h"
#include "engine/localization/Localization.h"
#include "engine/platform/Platform.h"
#include "foundation/ConnectionChecker.h"
#include "foundation/Log.h"
#include "foundation/SaveManager.h"
#include "games/dots_and_boxes/DotsAndBoxesGame.h"
#include "games/esmfamil/EsmfamilGame.h"
#include "games/ludo/LudoGame.h"
#include "games/morabaraba/MorahbarabaGame.h"
#include "games/snakes_and_ladders/SnakeLadderGame.h"
#include "matches/GamesService.h"
#include "matches/MatchesService.h"
#include "matches/MatchmakeService.h"
#include "network/settings/GameSettingsService.h"
#include "shop/ShopService.h"
#include "social/GroupService.h"
#include "social/ChatService.h"
#include "social/FriendsService.h"
#include "engine/json/Json.h"

#include <fmt/format.h>

#include <string_view>

namespace Game::Network::Rest {

namespace {
constexpr const char* ACCESS_TOKEN_KEY = "user-access-token";
constexpr const char* REFRESH_TOKEN_KEY = "user-refresh-token";

// The last text a token key deciphered to, with the stored form and the key store it came from. A token is
// read for every request (twice: the sign-in gate, then the header), and deciphering it means reading the
// key file; the stored form changes only when a token is written, so it is deciphered once per change.
// What does not decipher is not kept, and is tried again (with its error line) at every read.
struct KeptToken {
    // Null means nothing is kept; ReadToken compares it by address with the current key store.
    const Engine::Crypto::IKeyStore* keys = nullptr;
    std::string stored;
    std::string text;
};

// Compares the key's text, not its pointer. The two slots are function statics, so they are shared
// by every handler and live until the program ends.
KeptToken& Kept(const char* key) {
    static KeptToken access, refresh;
    return std::string_view(key) == ACCESS_TOKEN_KEY ? access : refresh;
}

void Forget(KeptToken& kept) {
    kept.keys = nullptr;
    kept.stored.clear();
    kept.text.clear();
}

// Gives nullopt both for a missing key and for text that does not decipher. A missing key also
// empties the slot, so a removed token cannot be answered from memory.
std::optional<std::string> ReadToken(const char* key) {
    KeptToken& kept = Kept(key);
    if (!SaveManager::HasKey(key)) {
        Forget(kept);
        return std::nullopt;
    }
    auto stored = SaveManager::Get<std::string>(key);
    auto& keys = Engine::Platform::KeyStore();
    // Both the store and the stored text must match. This is why WriteToken need not touch the
    // slot: once a token is rewritten with a different stored form, the comparison fails and the
    // new text is deciphered.
    if (kept.keys == &keys && kept.stored == stored) return kept.text;
    // The old entry goes before the attempt, so a failed decipher leaves an empty slot and not the
    // previous token.
    Forget(kept);
    Engine::Crypto::TokenCipher cipher(keys);
    auto text = cipher.Decrypt(stored, key);
    if (text) {
        kept.keys = &keys;
        kept.stored = std::move(stored);
        kept.text = *text;
    }
    return text;
}

// The key name is handed to Encrypt as it is to Decrypt in ReadToken; the two calls have to agree
// on it.
void WriteToken(const char* key, const std::string& token) {
    Engine::Crypto::TokenCipher cipher(Engine::Platform::KeyStore());
    SaveManager::Set<std::string>(key, cipher.Encrypt(token, key));
}

Engine::Net::HttpMethod ToNet(HttpMethod m) {
    switch (m) {
    case HttpMethod::Get:
        return Engine::Net::HttpMethod::Get;
    case HttpMethod::Post:
        return Engine::Net::HttpMethod::Post;
    case HttpMethod::Patch:
        return Engine::Net::HttpMethod::Patch;
    case HttpMethod::Delete:
        return Engine::Net::HttpMethod::Delete;
    }
    // Reached only by a value outside the enumerators. The switch has no default, so the compiler
    // can warn when a new method is not mapped.
    return Engine::Net::HttpMethod::Get;
}
} // namespace

const char* ServiceHandler::MethodName(HttpMethod m) {
    switch (m) {
    case HttpMethod::Get:
        return "Get";
    case HttpMethod::Post:
        return "Post";
    case HttpMethod::Patch:
        return "Patch";
    case HttpMethod::Delete:
        return "Delete";
    }
    return "Get";
}

// Paths bring their own leading slash, so trailing ones are cut: "abc//" becomes "abc", and "/api"
// then joins as "abc/api". The empty test comes first because back() on an empty string is
// undefined.
ServiceHandler::ServiceHandler(std::string domain) : _domain(std::move(domain)) {
    while (!_domain.empty() && _domain.back() == '/')
        _domain.pop_back();
}

ServiceHandler::~ServiceHandler() = default;

std::shared_ptr<ServiceHandler> ServiceHandler::Create(std::string domain, DisplayError onDisplayError) {
    std::shared_ptr<ServiceHandler> h(new ServiceHandler(std::move(domain)));
    // Has to run after the shared_ptr exists: shared_from_this inside the constructor would throw.
    // The constructor is private, so make_shared cannot be used above.
    h->MakeServices();
    if (onDisplayError) h->OnDisplayError.Add(std::move(onDisplayError));
    return h;
}

void ServiceHandler::MakeServices() {
    auto self = shared_from_this();
    // In the order the app has always made them: authentication, games, game settings, user profile,
    // matchmaking, matches, friends, groups, chat, assets, shop, daily rewards.
    _authentication = std::make_shared<Services::Authentication::AuthenticationService>(self);
    namespace Games = Services::Games;
    // The game clients are built in the listed order, since a braced list is evaluated left to
    // right, and all before GamesService itself.
    _games = std::make_shared<Games::GamesService>(
        self, Games::GamesService::GameClients{std::make_shared<Games::MorahbarabaGame>(self),
                                               std::make_shared<Games::DotsAndBoxesGame>(self),
                                               std::make_shared<Games::Esmfamil::EsmfamilGame>(self),
                                               std::make_shared<Games::SnakeLadder::SnakeLadderGame>(self),
                                               std::make_shared<Games::Ludo::LudoGame>(self)});
    _gameSettings = std::make_shared<Services::GameSettings::GameSettingsService>(self);
    _userProfile = std::make_shared<Services::UserProfile::UserProfileService>(self);
    _matchmake = std::make_shared<::MatchmakeService>(self);
    _matches = std::make_shared<::MatchesService>(self);
    _friends = std::make_shared<Services::Friends::FriendsService>(self);
    _groups = std::make_shared<Services::Group::GroupService>(self);
    _chat = std::make_shared<Services::Chat::ChatService>(self);
    _assets = std::make_shared<Services::Assets::AssetsService>(self);
    _shop = std::make_shared<Services::Shop::ShopService>(self);
    _dailyRewards = std::make_shared<Services::DailyReward::DailyRewardsService>(self);
}

std::optional<std::string> ServiceHandler::AccessToken() {
    return ReadToken(ACCESS_TOKEN_KEY);
}
void ServiceHandler::SetAccessToken(const std::string& token) {
    WriteToken(ACCESS_TOKEN_KEY, token);
}
std::optional<std::string> ServiceHandler::RefreshToken() {
    return ReadToken(REFRESH_TOKEN_KEY);
}
void ServiceHandler::SetRefreshToken(const std::string& token) {
    WriteToken(REFRESH_TOKEN_KEY, token);
}

// Asks the authentication service and does not look at the token; Send reads that separately.
// Needs MakeServices to have run.
bool ServiceHandler::IsValidAuth() const {
    return _authentication->IsLoggedIn();
}

// A static coroutine that takes the handler by value: the copy in its frame keeps the handler
// alive across the await, which a member coroutine's plain this would not.
Engine::Task<ServiceHandler::Exchange> ServiceHandler::Send(std::shared_ptr<ServiceHandler> self,
                                                            std::string url, HttpMethod method,
                                                            std::optional<std::string> data, bool bypassAuth,
                                                            bool rawUri,
                                                            std::optional<std::string> overrideAuthHeader) {
    Exchange ex;
    if (!bypassAuth && !self->IsValidAuth()) {
        Logger::Log::NetworkError(url + " " + MethodName(method) + " Authentication failed!");
        // Nothing was sent. The flag lets ToResult answer an empty result instead of reporting a
        // transport error.
        ex.gateRefused = true;
        co_return ex;
    }
    ex.request.Method = ToNet(method);
    // With rawUri the text is already a full address; otherwise it is a path under the domain.
    ex.request.Url = rawUri ? url : self->_domain + url;
    const auto access = AccessToken();
    if (access && !access->empty()) {
        // A non-empty override takes the place of the stored token after "Bearer ", so it is
        // passed without that prefix.
        const std::string bearer =
            overrideAuthHeader && !overrideAuthHeader->empty() ? *overrideAuthHeader : *access;
        ex.request.Headers.emplace_back("Authorization", "Bearer " + bearer);
    }
    ex.request.Headers.emplace_back("Content-Type", "application/json");
    if (data && !data->empty()) ex.request.Body = *data;

    // The request stays in the exchange after the await because IsOk needs its URL for the log
    // line.
    ex.response = co_await Engine::Platform::SendAsync(ex.request);
    using Engine::Net::HttpState;
    switch (ex.response.State) {
    case HttpState::Finished:
        // Finished means that an answer arrived, whatever its status: a 404 is answered too, and
        // IsOk sorts it out later.
        ex.answered = true;
        break;
    case HttpState::ConnectionTimedOut:
        // Both kinds of timeout are reported to ConnectionChecker; the other failures are only
        // logged.
        ConnectionChecker::TimeOut();
        Logger::Log::Error("Connection Timed Out!");
        break;
    case HttpState::TimedOut:
        ConnectionChecker::TimeOut();
        Logger::Log::Error("Processing the request Timed Out!");
        break;
    default:
        Logger::Log::Error("Request Finished with Error! Uri: " + ex.request.Url + " " +
                           ex.response.ErrorText + "\n" +
                           (ex.response.ErrorText.empty() ? "No Exception" : ex.response.ErrorText));
        break;
    }
    co_return ex;
}

bool ServiceHandler::IsOk(const Engine::Net::HttpRequest& request,
                          const Engine::Net::HttpResponse& response) {
    const int status = response.StatusCode;
    if ((status >= 200 && status <= 299) || status == 304) return true;
    // The subscriber test spares the text lookup when nobody would show the popup.
    if (status == 429 && OnDisplayError.HasSubscribers())
        OnDisplayError.Raise(Engine::L10n::Localization::GetString("Errors", "TOO_MANY_REQUESTS"));
    // The numbered places put the URL ahead of the body: 404 with "Not Found" reads "404-Not
    // Found, Uri: ..., Message: ...".
    Logger::Log::NetworkWarning(
        fmt::format("Request finished Successfully, but the server sent an error. Status Code: "
                    "{0}-{1}, Uri: {3}. Message: {2}",
                    status, response.ReasonPhrase, response.BodyText, request.Url),
        response.BodyText);
    return false;
}

// Logs the raw text before passing the exception on, so the log shows what could not be read.
Models::ResponsePacket ServiceHandler::GetResponse(const std::string& text) {
    try {
        return Engine::Json::FromText<Models::ResponsePacket>(text);
    } catch (...) {
        Logger::Log::Error(text);
        throw;
    }
}

// Writes the whole envelope, message included, and not just the data that the caller receives.
void ServiceHandler::ExtractedLog(const std::string& url, const Models::ResponsePacket& envelope) {
    Logger::Log::Info("Extracted data from 'REST' response from " + url + " is " +
                      Engine::Json::DumpIndented(Engine::Json::ToJson(envelope)));
}

} // namespace Game::Network::Rest
