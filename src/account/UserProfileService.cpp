#include "account/UserProfileService.h"
#include "engine/json/MaskStringValues.h"
#include "engine/text/Url.h"
#include "foundation/LoggerManager.h"
#include "network/rest/ServiceHandler.h"

namespace Game::Network::Rest::Services::UserProfile::Repositories {

namespace {
void Log(const std::string& line) {
    if (Logger::LoggerManager::HasInstance()) Logger::LoggerManager::Instance().LogNetworkInfo(line);
}

std::string Segment(const std::string& text) {
    return Engine::Text::Url::EncodePathSegment(text);
}

std::string MaskedOtp(const std::string& body) {
    return Engine::Json::MaskStringValues(body, {"otp"});
}

template <class T>
Engine::Task<RequestResult<T>> Send(const std::weak_ptr<ServiceHandler>& weak, std::string url,
                                    HttpMethod method, std::optional<std::string> body = std::nullopt) {
    auto handler = weak.lock();
    if (!handler) return Engine::Tasks::FromResult(RequestResult<T>{});
    return handler->SendRequestAsync<T>(std::move(url), method, std::move(body));
}
} // namespace

Engine::Task<RequestResult<PlayerSchema>> UserProfileRepository::GetProfile() {
    Log("UserProfileRepository:: GetProfile:: Get my profile request sent!");
    return Send<PlayerSchema>(_serviceHandler, "/api/v1/auth/me", HttpMethod::Get);
}

Engine::Task<RequestResult<UserProfilePacket>> UserProfileRepository::GetProfile(std::string userId) {
    Log("UserProfileRepository:: GetProfile:: Get profile of user " + userId + " request sent!");
    return Send<UserProfilePacket>(_serviceHandler, "/api/v1/profile/" + Segment(userId), HttpMethod::Get);
}

Engine::Task<RequestResult<PlayerSchema>> UserProfileRepository::UpdateProfile(UpdateProfileParams input) {
    const std::string body = Engine::Json::ToText(input);
    Log("UserProfileRepository:: UpdateProfile:: Update profile request sent! Data: " + body);
    return Send<PlayerSchema>(_serviceHandler, "/api/v1/users/profile", HttpMethod::Patch, body);
}

Engine::Task<RequestResult<UserChatIdResponse>> UserProfileRepository::GetUserId(std::string username) {
    Log("UserProfileRepository:: GetUserId:: Get user id of username " + username + " request sent!");
    return Send<UserChatIdResponse>(_serviceHandler, "/api/v1/users/username/" + Segment(username) + "/id",
                                    HttpMethod::Get);
}

Engine::Task<RequestResult<bool>> UserProfileRepository::UpdateUsername(UpdateUsernameParams input) {
    const std::string body = Engine::Json::ToText(input);
    Log("UserProfileRepository:: UpdateUsername:: Update username request sent! Data: " + body);
    return Send<bool>(_serviceHandler, "/api/v1/users/username", HttpMethod::Patch, body);
}

Engine::Task<RequestResult<bool>>
UserProfileRepository::UpdateEmailRequest(RegisterEmailRequestParams input) {
    const std::string body = Engine::Json::ToText(input);
    Log("UserProfileRepository:: UpdateEmailRequest:: Update email request sent! Data: " + body);
    return Send<bool>(_serviceHandler, "/api/v1/users/otp/update-email/request", HttpMethod::Post, body);
}

Engine::Task<RequestResult<bool>> UserProfileRepository::UpdateEmailVerify(RegisterEmailVerifyParams input) {
    const std::string body = Engine::Json::ToText(input);
    Log("UserProfileRepository:: UpdateEmailVerify:: Update email verify request sent! Data: " +
        MaskedOtp(body));
    return Send<bool>(_serviceHandler, "/api/v1/users/otp/update-email/verify", HttpMethod::Post, body);
}

Engine::Task<RequestResult<bool>>
UserProfileRepository::UpdatePhoneNumberRequest(RegisterPhoneNumberRequestParams input) {
    const std::string body = Engine::Json::ToText(input);
    Log("UserProfileRepository:: UpdatePhoneNumberRequest:: Update phone number request sent! Data: " + body);
    return Send<bool>(_serviceHandler, "/api/v1/users/otp/update-phone/request", HttpMethod::Post, body);
}

Engine::Task<RequestResult<bool>>
UserProfileRepository::UpdatePhoneNumberVerify(RegisterPhoneNumberVerifyParams input) {
    const std::string body = Engine::Json::ToText(input);
    Log("UserProfileRepository:: UpdatePhoneNumberVerify:: Update phone number verify request sent! Data: " +
        MaskedOtp(body));
    return Send<bool>(_serviceHandler, "/api/v1/users/otp/update-phone/verify", HttpMethod::Post, body);
}

} // namespace Game::Network::Rest::Services::UserProfile::Repositories
