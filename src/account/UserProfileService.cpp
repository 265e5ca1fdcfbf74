/*
 * Turns each account or profile call into one HTTP request. Calls with parameters serialise them
 * to JSON once, then log and send that text; the type given to Send is the type the reply's data
 * is read as. The methods are plain functions, not coroutines, so the log line is written at the
 * call and the caller awaits the very task that Send returned.
 */
#include "account/UserProfileService.h"
#include "engine/json/MaskStringValues.h"
#include "network/rest/ServiceHandler.h"
#include "engine/json/Json.h"

namespace Game::Network::Rest::Services::UserProfile::Repositories {

namespace {
// Returns a masked copy for the log and leaves the body itself untouched. Only the key "otp" is
// listed, so a renamed code field must be renamed here too.
std::string MaskedOtp(const std::string& body) {
    return Engine::Json::MaskStringValues(body, {"otp"});
}
} // namespace

Engine::Task<RequestResult<PlayerSchema>> UserProfileRepository::GetProfile() {
    Log("GetProfile", "Get my profile request sent!");
    return Send<PlayerSchema>("/api/v1/auth/me", HttpMethod::Get);
}

// The id goes through Segment before it joins the path, while the log line gets it as passed.
Engine::Task<RequestResult<UserProfilePacket>> UserProfileRepository::GetProfile(std::string userId) {
    Log("GetProfile", "Get profile of user ", userId, " request sent!");
    return Send<UserProfilePacket>("/api/v1/profile/" + Segment(userId), HttpMethod::Get);
}

Engine::Task<RequestResult<PlayerSchema>> UserProfileRepository::UpdateProfile(UpdateProfileParams input) {
    const std::string body = Engine::Json::ToText(input);
    Log("UpdateProfile", "Update profile request sent! Data: ", body);
    return Send<PlayerSchema>("/api/v1/users/profile", HttpMethod::Patch, body);
}

// The name stands in the middle of the path, before "/id", so a raw slash in it would change which
// path is requested; hence Segment.
Engine::Task<RequestResult<UserChatIdResponse>> UserProfileRepository::GetUserId(std::string username) {
    Log("GetUserId", "Get user id of username ", username, " request sent!");
    return Send<UserChatIdResponse>("/api/v1/users/username/" + Segment(username) + "/id", HttpMethod::Get);
}

Engine::Task<RequestResult<bool>> UserProfileRepository::UpdateUsername(UpdateUsernameParams input) {
    const std::string body = Engine::Json::ToText(input);
    Log("UpdateUsername", "Update username request sent! Data: ", body);
    return Send<bool>("/api/v1/users/username", HttpMethod::Patch, body);
}

// First step of an email change; UpdateEmailVerify is the second and carries the one-time code.
Engine::Task<RequestResult<bool>>
UserProfileRepository::UpdateEmailRequest(RegisterEmailRequestParams input) {
    const std::string body = Engine::Json::ToText(input);
    Log("UpdateEmailRequest", "Update email request sent! Data: ", body);
    return Send<bool>("/api/v1/users/otp/update-email/request", HttpMethod::Post, body);
}

Engine::Task<RequestResult<bool>> UserProfileRepository::UpdateEmailVerify(RegisterEmailVerifyParams input) {
    const std::string body = Engine::Json::ToText(input);
    // Only the log gets the masked text. Send must get the unmasked body, or the server could not
    // check the code.
    Log("UpdateEmailVerify", "Update email verify request sent! Data: ", MaskedOtp(body));
    return Send<bool>("/api/v1/users/otp/update-email/verify", HttpMethod::Post, body);
}

Engine::Task<RequestResult<bool>>
UserProfileRepository::UpdatePhoneNumberRequest(RegisterPhoneNumberRequestParams input) {
    const std::string body = Engine::Json::ToText(input);
    Log("UpdatePhoneNumberRequest", "Update phone number request sent! Data: ", body);
    return Send<bool>("/api/v1/users/otp/update-phone/request", HttpMethod::Post, body);
}

Engine::Task<RequestResult<bool>>
UserProfileRepository::UpdatePhoneNumberVerify(RegisterPhoneNumberVerifyParams input) {
    const std::string body = Engine::Json::ToText(input);
    // Masked for the log only, as in UpdateEmailVerify.
    Log("UpdatePhoneNumberVerify", "Update phone number verify request sent! Data: ", MaskedOtp(body));
    return Send<bool>("/api/v1/users/otp/update-phone/verify", HttpMethod::Post, body);
}

} // namespace Game::Network::Rest::Services::UserProfile::Repositories
