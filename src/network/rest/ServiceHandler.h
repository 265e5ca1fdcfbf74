/*
 * Turns REST calls into typed results and gives access to the services that make them. A
 * repository's Send locks its weak handler and calls SendRequestAsync, which passes a shared
 * pointer to a static coroutine; that awaits the raw Exchange and hands it to ToResult. ToResult
 * sorts it into refused, failed in transport, accepted or rejected by status, and reads the body
 * through GetObject or GetObjects only when accepted. The templates stand here because each
 * caller's T must be instantiated from its own source file. Handlers come from Create, which also
 * makes the services that the accessors dereference.
 */
#pragma once
#include "engine/core/Event.h"
#include "engine/core/Task.h"
#include "engine/json/Json.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "network/rest/HttpMethod.h"
#include "network/rest/Models.h"
#include "network/rest/Repository.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Game::Network::Rest::Services::Authentication {
// Forward declarations are enough here, since services appear only as references and shared_ptr
// members. Code that calls a service through its accessor has to include that service's own
// header.
class IAuthenticationService;
}
namespace Game::Network::Rest::Services::GameSettings {
class IGameSettingsService;
}
namespace Game::Network::Rest::Services::Friends {
class IFriendsService;
}
namespace Game::Network::Rest::Services::Group {
class IGroupService;
}
class IChatService;
namespace Game::Network::Rest::Services::Games {
class GamesService;
}
// Declared in the global namespace. The handler has accessors with the same names as these types,
// so inside the class the types are written with a leading "::" to reach past the member names.
class MatchmakeService;
class MatchesService;
namespace Game::Network::Rest::Services::UserProfile {
class IUserProfileService;
}
namespace Game::Network::Rest::Services::Assets {
class IAssetsService;
}
namespace Game::Network::Rest::Services::Shop {
class IShopService;
}
namespace Game::Network::Rest::Services::DailyReward {
class IDailyRewardsService;
}

namespace Game::Network::Rest::Models {

// The server's envelope of every answer.
struct ResponsePacket {
    // Becomes the result's ErrorCode when the status is a failing one; on success it is only
    // logged.
    std::optional<std::string> Message;
    // Kept as untyped JSON so that one envelope type serves every T; GetObject and GetObjects
    // convert it afterwards.
    Engine::Json::Value Data;
    ENGINE_JSON_FIELDS(Engine::Json::Field("message", &ResponsePacket::Message),
                       Engine::Json::Field("data", &ResponsePacket::Data))
};

} // namespace Game::Network::Rest::Models

namespace Game::Network::Rest {

// The one REST transport of the app and the registry of its services. Applies the sign-in gate, adds the
// headers, sends over HTTPS, tests the status, unwraps the envelope and returns typed results.
// Held by shared_ptr: a request in flight keeps its handler alive.
class ServiceHandler : public std::enable_shared_from_this<ServiceHandler> {
public:
    using DisplayError = std::function<void(const std::string&)>;

    // The only way to get a handler, as the constructor is private. An empty onDisplayError is
    // accepted and simply not subscribed.
    static std::shared_ptr<ServiceHandler> Create(std::string domain, DisplayError onDisplayError);
    ~ServiceHandler();

    // The accessors dereference without a test, relying on MakeServices having filled every
    // pointer before Create returns. The references do not keep a service alive: hold the handler
    // for as long as one is in use.
    Services::Authentication::IAuthenticationService& AuthenticationService() const {
        return *_authentication;
    }
    Services::GameSettings::IGameSettingsService& GameSettingsService() const { return *_gameSettings; }
    Services::Friends::IFriendsService& FriendsService() const { return *_friends; }
    Services::Group::IGroupService& GroupService() const { return *_groups; }
    ::IChatService& ChatService() const { return *_chat; }
    Services::Games::GamesService& GamesService() const { return *_games; }
    ::MatchmakeService& MatchmakeService() const { return *_matchmake; }
    ::MatchesService& MatchesService() const { return *_matches; }
    Services::UserProfile::IUserProfileService& UserProfileService() const { return *_userProfile; }
    Services::Assets::IAssetsService& AssetsService() const { return *_assets; }
    Services::Shop::IShopService& ShopService() const { return *_shop; }
    Services::DailyReward::IDailyRewardsService& DailyRewardsService() const { return *_dailyRewards; }

    // Raised by IsOk on status 429 with the localized text. More subscribers can be added after
    // Create.
    Engine::Event<std::string> OnDisplayError;

    // The saved tokens, enciphered in the save file. None when the key is missing (or does not decipher).
    static std::optional<std::string> AccessToken();
    // The token functions are static: tokens belong to the save data and not to one handler, so a
    // token set here is what every handler's next request reads.
    static void SetAccessToken(const std::string& token);
    static std::optional<std::string> RefreshToken();
    static void SetRefreshToken(const std::string& token);

    // Without trailing slashes, as the constructor cut them.
    const std::string& Domain() const { return _domain; }

    // Takes a path with its leading slash, or a full address when rawUri is true. With T = bool
    // the answer's body is not read and Success alone tells the outcome. The handler must be owned
    // by a shared_ptr, or shared_from_this throws.
    template <class T>
    Engine::Task<Models::RequestResult<T>>
    SendRequestAsync(std::string url, HttpMethod method, std::optional<std::string> data = std::nullopt,
                     bool bypassAuth = false, bool rawUri = false,
                     std::optional<std::string> overrideAuthHeader = std::nullopt);
    // As above for a list, but without an override for the Authorization value.
    template <class T>
    Engine::Task<Models::RequestArrayResult<T>>
    SendRequestArrayAsync(std::string url, HttpMethod method, std::optional<std::string> data = std::nullopt,
                          bool bypassAuth = false, bool rawUri = false);

    bool IsValidAuth() const;
    // 200-299 and 304 pass; a failing status is logged, and 429 asks for the "too many requests" popup.
    bool IsOk(const Engine::Net::HttpRequest& request, const Engine::Net::HttpResponse& response);
    // Throws when the text cannot be read as an envelope, after logging it.
    static Models::ResponsePacket GetResponse(const std::string& text);
    // Returns a copy, so the value may outlive the envelope.
    static Engine::Json::Value GetResponseData(const Models::ResponsePacket& envelope) {
        return envelope.Data;
    }
    // Reads an envelope's data as one T. The url serves only the log line.
    template <class T>
    static T GetObject(const std::string& url, const std::string& body);
    // Reads an envelope's data as a list, which has stricter rules than GetObject about null.
    template <class T>
    static std::vector<T> GetObjects(const std::string& url, const std::string& body);

    static const char* MethodName(HttpMethod m);

private:
    // Leaves every service pointer null; only Create calls it, and MakeServices follows at once.
    ServiceHandler(std::string domain);
    void MakeServices();

    // What came back from the transport: a response, or the failure to report.
    struct Exchange {
        // The two flags give three cases: refused (nothing sent), answered (a response of any
        // status), or neither, where the transport failed and response.ErrorText says why. They
        // are never both true.
        bool gateRefused = false;
        bool answered = false;
        Engine::Net::HttpRequest request;
        Engine::Net::HttpResponse response;
    };
    static Engine::Task<Exchange> Send(std::shared_ptr<ServiceHandler> self, std::string url,
                                       HttpMethod method, std::optional<std::string> data, bool bypassAuth,
                                       bool rawUri, std::optional<std::string> overrideAuthHeader);
    template <class T>
    static Engine::Task<Models::RequestResult<T>>
    SendTyped(std::shared_ptr<ServiceHandler> self, std::string url, HttpMethod method,
              std::optional<std::string> data, bool bypassAuth, bool rawUri,
              std::optional<std::string> overrideAuthHeader);
    template <class T>
    static Engine::Task<Models::RequestArrayResult<T>>
    SendArray(std::shared_ptr<ServiceHandler> self, std::string url, HttpMethod method,
              std::optional<std::string> data, bool bypassAuth, bool rawUri);
    static void ExtractedLog(const std::string& url, const Models::ResponsePacket& envelope);
    // Result is either result kind. readData gets the result and the body text and fills in Data,
    // which is the only step where the two kinds differ.
    template <class Result, class ReadData>
    static Result ToResult(ServiceHandler& self, const Exchange& ex, ReadData readData);

    std::string _domain;
    // Made first by MakeServices and asked by the sign-in gate on each call that does not bypass
    // it.
    std::shared_ptr<Services::Authentication::IAuthenticationService> _authentication;
    std::shared_ptr<Services::GameSettings::IGameSettingsService> _gameSettings;
    std::shared_ptr<Services::Friends::IFriendsService> _friends;
    std::shared_ptr<Services::Group::IGroupService> _groups;
    std::shared_ptr<::IChatService> _chat;
    std::shared_ptr<Services::Games::GamesService> _games;
    std::shared_ptr<::MatchmakeService> _matchmake;
    std::shared_ptr<::MatchesService> _matches;
    std::shared_ptr<Services::UserProfile::IUserProfileService> _userProfile;
    std::shared_ptr<Services::Assets::IAssetsService> _assets;
    std::shared_ptr<Services::Shop::IShopService> _shop;
    std::shared_ptr<Services::DailyReward::IDailyRewardsService> _dailyRewards;
};

// ---- templates ----

template <class T>
T ServiceHandler::GetObject(const std::string& url, const std::string& body) {
    auto envelope = GetResponse(body);
    ExtractedLog(url, envelope);
    // An answer such as {"data": null} is a success without content and gives a default T, so
    // FromJson never sees a null at the top.
    if (envelope.Data.is_null()) return T{};
    return Engine::Json::FromJson<T>(envelope.Data);
}

template <class T>
std::vector<T> ServiceHandler::GetObjects(const std::string& url, const std::string& body) {
    auto envelope = GetResponse(body);
    ExtractedLog(url, envelope);
    // Null or a missing list is not taken as an empty one: only a real array passes, and [] gives
    // an empty vector.
    if (!envelope.Data.is_array()) throw Engine::Json::JsonReadError("data", "expected an array");
    return Engine::Json::FromJson<std::vector<T>>(envelope.Data);
}

template <class T>
Engine::Task<Models::RequestResult<T>>
ServiceHandler::SendRequestAsync(std::string url, HttpMethod method, std::optional<std::string> data,
                                 bool bypassAuth, bool rawUri,
                                 std::optional<std::string> overrideAuthHeader) {
    // shared_from_this gives the coroutine its own share in the handler, so the caller may drop
    // its pointer while the request runs.
    return SendTyped<T>(shared_from_this(), std::move(url), method, std::move(data), bypassAuth, rawUri,
                        std::move(overrideAuthHeader));
}

template <class T>
Engine::Task<Models::RequestArrayResult<T>>
ServiceHandler::SendRequestArrayAsync(std::string url, HttpMethod method, std::optional<std::string> data,
                                      bool bypassAuth, bool rawUri) {
    return SendArray<T>(shared_from_this(), std::move(url), method, std::move(data), bypassAuth, rawUri);
}

// Fills a result from an exchange; on success readData(body) gives the data. Shared by both result kinds.
template <class Result, class ReadData>
Result ServiceHandler::ToResult(ServiceHandler& self, const Exchange& ex, ReadData readData) {
    Result result;
    // The untouched result is the answer to a refused call: Success false and no error code, which
    // tells it apart from a transport failure.
    if (ex.gateRefused) return result;
    if (!ex.answered) {
        // No status is set here, as no answer arrived.
        result.ErrorCode = ex.response.ErrorText;
        return result;
    }
    if (self.IsOk(ex.request, ex.response)) {
        result.Success = true;
        result.StatusCode = ex.response.StatusCode;
        // If reading the body throws, the exception leaves ToResult and the result already marked
        // as a success is never returned.
        readData(result, ex.response.BodyText);
        return result;
    }
    // A rejected answer carries its reason in the envelope: 404 with {"message": "NOT_FOUND"}
    // gives ErrorCode "NOT_FOUND", StatusCode 404 and Success false.
    result.ErrorCode = GetResponse(ex.response.BodyText).Message;
    result.StatusCode = ex.response.StatusCode;
    return result;
}

template <class T>
Engine::Task<Models::RequestResult<T>>
ServiceHandler::SendTyped(std::shared_ptr<ServiceHandler> self, std::string url, HttpMethod method,
                          std::optional<std::string> data, bool bypassAuth, bool rawUri,
                          std::optional<std::string> overrideAuthHeader) {
    // The url is copied and not moved, because the lambda below still needs it for the log line
    // after the await.
    Exchange ex =
        co_await Send(self, url, method, std::move(data), bypassAuth, rawUri, std::move(overrideAuthHeader));
    co_return ToResult<Models::RequestResult<T>>(*self, ex, [&](auto& result, const std::string& body) {
        // For bool the branch is dropped at compile time, so an accepted answer with an empty body
        // still succeeds. The captures by reference hold, since ToResult calls the lambda before
        // it returns.
        if constexpr (!std::is_same_v<T, bool>) result.Data = GetObject<T>(url, body);
    });
}

template <class T>
Engine::Task<Models::RequestArrayResult<T>>
ServiceHandler::SendArray(std::shared_ptr<ServiceHandler> self, std::string url, HttpMethod method,
                          std::optional<std::string> data, bool bypassAuth, bool rawUri) {
    // No override is passed: array calls use the stored token.
    Exchange ex = co_await Send(self, url, method, std::move(data), bypassAuth, rawUri, std::nullopt);
    co_return ToResult<Models::RequestArrayResult<T>>(*self, ex, [&](auto& result, const std::string& body) {
        if constexpr (!std::is_same_v<T, bool>) result.Data = GetObjects<T>(url, body);
    });
}

// ---- the repository base's sends (declared in Repository.h) ----

template <class T>
Engine::Task<Models::RequestResult<T>> Repository::Send(std::string path, HttpMethod method,
                                                        std::optional<std::string> body,
                                                        SendOptions options) const {
    // The lock holds the handler until SendRequestAsync has taken its own share. This is not a
    // coroutine and the returned task does not use the repository, so the repository may be
    // destroyed while the request runs.
    auto handler = _handler.lock();
    // Callers can await this like any other send: the task is already complete.
    if (!handler) return Engine::Tasks::FromResult(Models::RequestResult<T>{});
    // The false is rawUri: a repository's path is always joined to the domain.
    return handler->SendRequestAsync<T>(std::move(path), method, std::move(body), options.bypassAuth, false,
                                        std::move(options.overrideAuthHeader));
}

template <class T>
Engine::Task<Models::RequestArrayResult<T>> Repository::SendArray(std::string path, HttpMethod method,
                                                                  std::optional<std::string> body,
                                                                  SendOptions options) const {
    auto handler = _handler.lock();
    if (!handler) return Engine::Tasks::FromResult(Models::RequestArrayResult<T>{});
    // rawUri keeps its default of false, so the path goes under the domain here too.
    return handler->SendRequestArrayAsync<T>(std::move(path), method, std::move(body), options.bypassAuth);
}

} // namespace Game::Network::Rest
