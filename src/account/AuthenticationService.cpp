/*
 * Signs players in by email code, phone code or as a guest, renews their tokens and logs them out.
 * The repository part turns inputs into JSON and sends them; the service part awaits the answers
 * and keeps the token pair in ServiceHandler. Sign-in and refresh both end in StorePair, which
 * arms a timer that calls RefreshAuth, so each successful refresh with a valid expiry arms the
 * next. Running flows hold the service by shared pointer, whereas the waiting timer holds it
 * weakly.
 */
#include "account/AuthenticationService.h"
#include "engine/text/TimeSpan.h"
#include "foundation/Log.h"
#include "foundation/SaveManager.h"
#include "foundation/SceneLoader.h"
#include "network/rest/ServiceHandler.h"
#include "engine/json/Json.h"
#include <fmt/format.h>

namespace Game::Network::Rest::Services::Authentication {

namespace {
// A 2xx answer without a whole token pair fails its flow: Success becomes false, so nothing is stored.
template <class R>
void RefuseWithoutPair(R& result, const char* flow) {
    // Leaves failures and whole pairs untouched. A success with access token "a" and an empty
    // refresh token goes on and is turned into a failure, with status code and data unchanged, so
    // callers have to test Success rather than the code.
    if (!result.Success || (!result.Data.AccessToken.empty() && !result.Data.RefreshToken.empty())) return;
    Logger::Log::Error("AuthenticationService:: ", flow,
                       ":: the answer carries no token pair; taken as a failure");
    result.Success = false;
}
} // namespace

// ---- repository ----

Engine::Task<RequestResult<bool>>
AuthenticationRepositry::LoginWithEmailRequest(RegisterEmailRequestParams input) {
    auto body = Engine::Json::ToText(input);
    Log("LoginWithEmailRequest", "Login with email request sent! Data: ", body);
    // Asking for a code only yields a bool. The token pair comes with the verify call, and neither
    // is sent with authorisation because the player has no tokens yet.
    return Send<bool>("/api/v1/auth/otp/email/request", HttpMethod::Post, body, SendOptions::WithoutAuth());
}
Engine::Task<RequestResult<OTPVerifyResponse>>
AuthenticationRepositry::LoginWithEmailVerify(RegisterEmailVerifyParams input) {
    auto body = Engine::Json::ToText(input);
    Log("LoginWithEmailVerify", "Login with email verify request sent! Data: ", body);
    return Send<OTPVerifyResponse>("/api/v1/auth/otp/email/verify", HttpMethod::Post, body,
                                   SendOptions::WithoutAuth());
}
Engine::Task<RequestResult<bool>>
AuthenticationRepositry::LoginWithPhoneNumberRequest(RegisterPhoneNumberRequestParams input) {
    auto body = Engine::Json::ToText(input);
    Log("LoginWithPhoneNumberRequest",
        "Login with phone number request sent! "
        "Data: ",
        body);
    return Send<bool>("/api/v1/auth/otp/phonenumber/request", HttpMethod::Post, body,
                      SendOptions::WithoutAuth());
}
Engine::Task<RequestResult<OTPVerifyResponse>>
AuthenticationRepositry::LoginWithPhoneNumberVerify(RegisterPhoneNumberVerifyParams input) {
    auto body = Engine::Json::ToText(input);
    Log("LoginWithPhoneNumberVerify",
        "Login with phone number verify request "
        "sent! "
        "Data: ",
        body);
    return Send<OTPVerifyResponse>("/api/v1/auth/otp/phonenumber/verify", HttpMethod::Post, body,
                                   SendOptions::WithoutAuth());
}
Engine::Task<RequestResult<OTPVerifyResponse>>
AuthenticationRepositry::RegisterGuest(RegisterGuestParams input) {
    auto body = Engine::Json::ToText(input);
    Log("RegisterGuest", "Register guest request sent! Data: ", body);
    return Send<OTPVerifyResponse>("/api/v1/auth/register-guest", HttpMethod::Post, body,
                                   SendOptions::WithoutAuth());
}
Engine::Task<RequestResult<RefreshTokenPacket>> AuthenticationRepositry::RefreshAuth() {
    Log("RefreshAuth", "Refresh auth request sent!");
    // The refresh token takes the place of the access token in the authorisation header, and there
    // is no body. It is read at the time of the call, so the most recently stored one is sent.
    return Send<RefreshTokenPacket>("/api/v1/auth/refresh", HttpMethod::Post, std::nullopt,
                                    SendOptions::WithAuthHeader(ServiceHandler::RefreshToken()));
}
Engine::Task<RequestResult<bool>> AuthenticationRepositry::Logout() {
    Log("Logout", "Logout request sent!");
    return Send<bool>("/api/v1/auth/logout", HttpMethod::Post);
}

// ---- service ----

AuthenticationService::AuthenticationService(const std::shared_ptr<ServiceHandler>& handler)
    : _authenticator(std::make_unique<AuthenticationRepositry>(handler)) {}

AuthenticationService::~AuthenticationService() {
    // a replaced handler's timer must not refresh on behalf of the new one
    if (_refreshAuthCancellation) _refreshAuthCancellation->Cancel();
}

// Logout stores empty strings instead of removing the tokens, so both a missing and an empty token
// count as logged out. Expiry is not considered.
bool AuthenticationService::IsLoggedIn() const {
    auto token = ServiceHandler::AccessToken();
    return token && !token->empty();
}

Engine::Task<RequestResult<bool>>
AuthenticationService::LoginWithEmailRequest(RegisterEmailRequestParams input) {
    // Passed straight through, since there is nothing to store until the code is verified.
    return _authenticator->LoginWithEmailRequest(std::move(input));
}
Engine::Task<RequestResult<OTPVerifyResponse>>
AuthenticationService::LoginWithEmailVerify(RegisterEmailVerifyParams input) {
    // The shared pointer passed along keeps the service alive while the answer is awaited, so the
    // service must itself be owned by a shared_ptr. The last argument turns the guest logging off.
    return StoreOnSuccess(shared_from_this(), _authenticator->LoginWithEmailVerify(std::move(input)), false);
}
Engine::Task<RequestResult<bool>>
AuthenticationService::LoginWithPhoneNumberRequest(RegisterPhoneNumberRequestParams input) {
    return _authenticator->LoginWithPhoneNumberRequest(std::move(input));
}
Engine::Task<RequestResult<OTPVerifyResponse>>
AuthenticationService::LoginWithPhoneNumberVerify(RegisterPhoneNumberVerifyParams input) {
    return StoreOnSuccess(shared_from_this(), _authenticator->LoginWithPhoneNumberVerify(std::move(input)),
                          false);
}
Engine::Task<RequestResult<OTPVerifyResponse>>
AuthenticationService::RegisterGuest(RegisterGuestParams input) {
    return StoreOnSuccess(shared_from_this(), _authenticator->RegisterGuest(std::move(input)), true);
}
Engine::Task<RequestResult<RefreshTokenPacket>> AuthenticationService::RefreshAuth() {
    return Refresh(shared_from_this());
}
Engine::Task<RequestResult<bool>> AuthenticationService::Logout() {
    return DoLogout(shared_from_this());
}

Engine::Task<RequestResult<OTPVerifyResponse>>
AuthenticationService::StoreOnSuccess(std::shared_ptr<AuthenticationService> self,
                                      Engine::Task<RequestResult<OTPVerifyResponse>> call, bool logGuest) {
    auto result = co_await call;
    // Has to come before the test of Success, which it may set to false.
    RefuseWithoutPair(result, logGuest ? "RegisterGuest" : "Login");
    if (result.Success) {
        if (logGuest && Logger::Log::IsOn(Logger::Log::Level::Info)) {
            Logger::Log::Info(Engine::Json::ToText(static_cast<const RefreshTokenPacket&>(result.Data)));
            auto left = Engine::Text::TimeSpan::FromMilliseconds(result.Data.GetExpireTimeLeft());
            // Written as days.hours:minutes:seconds, with one sign in front and absolute parts
            // behind it: 90061000 ms gives 1.01:01:01, and the same time in the past gives
            // -1.01:01:01.
            Logger::Log::Info(fmt::format("{}{}.{:02}:{:02}:{:02}", left.TotalMilliseconds() < 0 ? "-" : "",
                                          std::abs(left.Days()), std::abs(left.Hours()),
                                          std::abs(left.Minutes()), std::abs(left.Seconds())));
        }
        self->StorePair(result.Data);
    }
    co_return result;
}

// Saves the pair, then replaces the running timer with one for the new expiry. The tokens are
// stored even when the expiry is malformed; the session then works without automatic renewal.
void AuthenticationService::StorePair(const RefreshTokenPacket& pair) {
    {
        SaveManager::Batch batch; // a kill leaves the old pair or the new one, never half of each
        ServiceHandler::SetAccessToken(pair.AccessToken);
        ServiceHandler::SetRefreshToken(pair.RefreshToken);
    }
    // Cancelling before the source is replaced keeps at most one timer waiting. Without it, the
    // timer of the previous pair would still fire and refresh a second time.
    if (_refreshAuthCancellation) _refreshAuthCancellation->Cancel();
    _refreshAuthCancellation.emplace();
    if (!pair.HasValidExpiry()) {
        Logger::Log::Error("AuthenticationService:: StorePair:: malformed tokenExpires ", pair.TokenExpiresMs,
                           ": out of range, no refresh is armed");
        return;
    }
    StartFlow(
        UpdateRefreshToken(weak_from_this(), pair.GetExpireTimeLeft(), _refreshAuthCancellation->Token()));
}

// Waits for the given time and then starts a refresh, unless it is cancelled or the service is
// gone by then.
Engine::Task<> AuthenticationService::UpdateRefreshToken(std::weak_ptr<AuthenticationService> self,
                                                         int64_t millisecond,
                                                         Engine::CancellationToken token) {
    if (millisecond <= 0) co_return; // a pair already (nearly) expired arms nothing
    // the delay is waited in chunks that fit 32 bits, on the same cancellation
    constexpr int64_t CHUNK = 2147483647;
    try {
        // For 3000000000 ms the first pass waits 2147483647 and the second the remaining
        // 852516353, which brings the count to 0 and ends the loop.
        while (millisecond > 0) {
            const int64_t step = std::min(millisecond, CHUNK);
            co_await Engine::Tasks::Delay(step, token);
            millisecond -= step;
        }
    } catch (const Engine::OperationCanceledError&) {
        // Cancellation is the normal end of a timer that was replaced, so it is neither logged nor
        // passed on.
        co_return;
    }
    // The last delay may finish just before the cancellation arrives, in which case nothing is
    // thrown; this check catches that.
    if (token.IsCancellationRequested()) co_return;
    // Locking fails once the service is destroyed, and then no refresh is sent.
    if (auto s = self.lock()) StartFlow(s->RefreshAuth());
}

Engine::Task<RequestResult<RefreshTokenPacket>>
AuthenticationService::Refresh(std::shared_ptr<AuthenticationService> self) {
    auto resultCall = self->_authenticator->RefreshAuth();
    auto result = co_await resultCall;
    RefuseWithoutPair(result, "RefreshAuth"); // the stored pair stays
    // A good pair is stored and arms the next timer. Only the two listed pairs of status and error
    // code lead to a logout. Any other failure, such as a 500 or an answer without a pair, leaves
    // the stored tokens as they are.
    if (result.Success) {
        self->StorePair(result.Data);
    } else if ((result.StatusCode == 409 &&
                result.ErrorCode == std::optional<std::string>("ERR_REFRESH_TOKEN_NOT_FOUND")) ||
               (result.StatusCode == 404 &&
                result.ErrorCode == std::optional<std::string>("ERR_USER_NOT_FOUND"))) {
        // Started without being awaited, so the caller gets the refresh result at once.
        StartFlow(self->Logout());
    }
    co_return result;
}

Engine::Task<RequestResult<bool>>
AuthenticationService::DoLogout(std::shared_ptr<AuthenticationService> self) {
    auto resultCall = self->_authenticator->Logout();
    auto result = co_await resultCall;
    // The tokens are cleared only after the server confirms; when the request fails, the player
    // stays logged in.
    if (result.Success) {
        {
            // Both tokens are emptied in one batch, and the inner braces end it before the restart
            // below.
            SaveManager::Batch batch;
            ServiceHandler::SetAccessToken("");
            ServiceHandler::SetRefreshToken("");
        }
        // Without a scene loader the logout still counts as done, only no restart follows.
        if (SceneLoader::HasInstance()) SceneLoader::Instance().RestartGame();
    }
    co_return result;
}

} // namespace Game::Network::Rest::Services::Authentication
