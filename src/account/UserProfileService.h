/*
 * Offers the account and profile calls in two layers that share one interface. A call enters
 * UserProfileService, which forwards it to the UserProfileRepository it holds; that builds the
 * request and sends it through its Repository base. The answer comes back as a task of
 * RequestResult, whose Success is to be checked before Data is used. A new call has to be declared
 * in the interface and implemented in both classes, since a pure virtual left open would make them
 * impossible to create.
 */
#pragma once
#include "account/Models.h"
#include "engine/core/Task.h"
#include "network/rest/Models.h"
#include "network/rest/Repository.h"

#include <memory>
#include <string>

namespace Game::Network::Rest {
// A forward declaration is enough, because only smart pointers to the handler appear here.
class ServiceHandler;
}

namespace Game::Network::Rest::Services::UserProfile::Repositories {

using Authentication::Models::PlayerSchema;
using Authentication::Models::RegisterEmailRequestParams;
using Authentication::Models::RegisterEmailVerifyParams;
using Authentication::Models::RegisterPhoneNumberRequestParams;
using Authentication::Models::RegisterPhoneNumberVerifyParams;
using Authentication::Models::UpdateProfileParams;
using Models::UpdateUsernameParams;
using Models::UserChatIdResponse;
using Models::UserProfilePacket;
using Rest::Models::RequestResult;

// The account and profile calls of the signed-in player. Every call goes through the sign-in gate.
class IUserProfileRepository {
public:
    // Virtual, so that deleting an implementation through an interface pointer runs the
    // implementation's own destructor.
    virtual ~IUserProfileRepository() = default;
    // The own account record.
    virtual Engine::Task<RequestResult<PlayerSchema>> GetProfile() = 0;
    // Any player's public profile.
    virtual Engine::Task<RequestResult<UserProfilePacket>> GetProfile(std::string userId) = 0;
    // The reply is read as an account record, the same type the GetProfile without arguments
    // gives, so a caller can take the new state from it.
    virtual Engine::Task<RequestResult<PlayerSchema>> UpdateProfile(UpdateProfileParams input) = 0;
    virtual Engine::Task<RequestResult<UserChatIdResponse>> GetUserId(std::string username) = 0;
    // The data is a bare bool, not the changed record; a caller that needs the record has to load
    // it separately.
    virtual Engine::Task<RequestResult<bool>> UpdateUsername(UpdateUsernameParams input) = 0;
    // Starts an email change; UpdateEmailVerify completes it with the one-time code.
    virtual Engine::Task<RequestResult<bool>> UpdateEmailRequest(RegisterEmailRequestParams input) = 0;
    virtual Engine::Task<RequestResult<bool>> UpdateEmailVerify(RegisterEmailVerifyParams input) = 0;
    // Starts a phone number change, in the same two steps as the email change.
    virtual Engine::Task<RequestResult<bool>>
    UpdatePhoneNumberRequest(RegisterPhoneNumberRequestParams input) = 0;
    virtual Engine::Task<RequestResult<bool>>
    UpdatePhoneNumberVerify(RegisterPhoneNumberVerifyParams input) = 0;
};

// Builds each call's path, method and body and writes its log line.
class UserProfileRepository final : public IUserProfileRepository, private Rest::Repository {
public:
    // The weak pointer means the repository does not keep the handler alive. The private base
    // keeps Send, Log and Segment out of the reach of callers.
    explicit UserProfileRepository(std::weak_ptr<ServiceHandler> handler)
        : Rest::Repository(std::move(handler), "UserProfileRepository") {}
    Engine::Task<RequestResult<PlayerSchema>> GetProfile() override;
    Engine::Task<RequestResult<UserProfilePacket>> GetProfile(std::string userId) override;
    Engine::Task<RequestResult<PlayerSchema>> UpdateProfile(UpdateProfileParams input) override;
    Engine::Task<RequestResult<UserChatIdResponse>> GetUserId(std::string username) override;
    Engine::Task<RequestResult<bool>> UpdateUsername(UpdateUsernameParams input) override;
    Engine::Task<RequestResult<bool>> UpdateEmailRequest(RegisterEmailRequestParams input) override;
    Engine::Task<RequestResult<bool>> UpdateEmailVerify(RegisterEmailVerifyParams input) override;
    Engine::Task<RequestResult<bool>>
    UpdatePhoneNumberRequest(RegisterPhoneNumberRequestParams input) override;
    Engine::Task<RequestResult<bool>> UpdatePhoneNumberVerify(RegisterPhoneNumberVerifyParams input) override;
};

} // namespace Game::Network::Rest::Services::UserProfile::Repositories

namespace Game::Network::Rest::Services::UserProfile {

// Adds no calls of its own, but is a distinct type: a UserProfileRepository cannot be passed where
// the service is expected.
class IUserProfileService : public Repositories::IUserProfileRepository {};

// The door to the account and profile records; keeps no state and hands every result back unchanged.
class UserProfileService final : public IUserProfileService {
public:
    // The shared pointer is converted to the repository's weak one, so the service does not own
    // the handler either.
    explicit UserProfileService(const std::shared_ptr<ServiceHandler>& handler) : _repository(handler) {}
    using Repositories::IUserProfileRepository::GetProfile;
    // Returns the repository's task as it is, without a coroutine of its own; the other forwarding
    // methods do the same.
    Engine::Task<Repositories::RequestResult<Repositories::PlayerSchema>> GetProfile() override {
        return _repository.GetProfile();
    }
    Engine::Task<Repositories::RequestResult<Models::UserProfilePacket>>
    GetProfile(std::string userId) override {
        // Arguments arrive by value and are moved on, so forwarding makes no further copy of the
        // string.
        return _repository.GetProfile(std::move(userId));
    }
    Engine::Task<Repositories::RequestResult<Repositories::PlayerSchema>>
    UpdateProfile(Repositories::UpdateProfileParams input) override {
        return _repository.UpdateProfile(std::move(input));
    }
    Engine::Task<Repositories::RequestResult<Models::UserChatIdResponse>>
    GetUserId(std::string username) override {
        return _repository.GetUserId(std::move(username));
    }
    Engine::Task<Repositories::RequestResult<bool>>
    UpdateUsername(Models::UpdateUsernameParams input) override {
        return _repository.UpdateUsername(std::move(input));
    }
    Engine::Task<Repositories::RequestResult<bool>>
    UpdateEmailRequest(Repositories::RegisterEmailRequestParams input) override {
        return _repository.UpdateEmailRequest(std::move(input));
    }
    Engine::Task<Repositories::RequestResult<bool>>
    UpdateEmailVerify(Repositories::RegisterEmailVerifyParams input) override {
        return _repository.UpdateEmailVerify(std::move(input));
    }
    Engine::Task<Repositories::RequestResult<bool>>
    UpdatePhoneNumberRequest(Repositories::RegisterPhoneNumberRequestParams input) override {
        return _repository.UpdatePhoneNumberRequest(std::move(input));
    }
    Engine::Task<Repositories::RequestResult<bool>>
    UpdatePhoneNumberVerify(Repositories::RegisterPhoneNumberVerifyParams input) override {
        return _repository.UpdatePhoneNumberVerify(std::move(input));
    }

private:
    // Held by value, so it is created and destroyed with the service.
    Repositories::UserProfileRepository _repository;
};

} // namespace Game::Network::Rest::Services::UserProfile
