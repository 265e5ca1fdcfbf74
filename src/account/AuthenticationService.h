/*
 * Declares sign-in in two layers behind one abstract set of calls: an inner class that sends the
 * requests, and an outer service that holds the inner one through the interface and adds token
 * keeping. Results come back as tasks that yield a RequestResult. The static helpers take the
 * service as an explicit shared or weak pointer, which decides whether a running task keeps the
 * service alive. Their shared state is the stored token pair and one cancellation source for the
 * timed refresh.
 */
#pragma once
#include "account/Models.h"
#include "engine/core/Task.h"
#include "network/rest/Models.h"
#include "network/rest/Repository.h"

#include <memory>
#include <optional>

namespace Game::Network::Rest {
// A forward declaration is enough, since this header only names the handler inside smart pointers.
class ServiceHandler;
}

namespace Game::Network::Rest::Services::Authentication {

using Rest::Models::RequestResult;
using namespace Models;

class IAuthenticationRepository {
public:
    // Virtual because the service deletes its repository through a unique_ptr to this interface.
    virtual ~IAuthenticationRepository() = default;
    // Parameters here are taken by value: a coroutine copies them into its frame, while a
    // reference to a caller's temporary could dangle after the first suspension.
    virtual Engine::Task<RequestResult<bool>> LoginWithEmailRequest(RegisterEmailRequestParams input) = 0;
    virtual Engine::Task<RequestResult<OTPVerifyResponse>>
    LoginWithEmailVerify(RegisterEmailVerifyParams input) = 0;
    virtual Engine::Task<RequestResult<bool>>
    LoginWithPhoneNumberRequest(RegisterPhoneNumberRequestParams input) = 0;
    virtual Engine::Task<RequestResult<OTPVerifyResponse>>
    LoginWithPhoneNumberVerify(RegisterPhoneNumberVerifyParams input) = 0;
    virtual Engine::Task<RequestResult<OTPVerifyResponse>> RegisterGuest(RegisterGuestParams input) = 0;
    virtual Engine::Task<RequestResult<RefreshTokenPacket>> RefreshAuth() = 0;
    virtual Engine::Task<RequestResult<bool>> Logout() = 0;
};

// Deriving from the repository interface lets the service stand wherever the plain calls are
// expected.
class IAuthenticationService : public IAuthenticationRepository {
public:
    virtual bool IsLoggedIn() const = 0;
};

// Builds the sign-in calls and writes their log lines.
class AuthenticationRepositry final : public IAuthenticationRepository, private Rest::Repository {
public:
    // The handler is passed on as a weak pointer, so this constructor takes no share in its
    // lifetime.
    explicit AuthenticationRepositry(std::weak_ptr<ServiceHandler> handler)
        : Rest::Repository(std::move(handler), "AuthenticationRepository") {}
    Engine::Task<RequestResult<bool>> LoginWithEmailRequest(RegisterEmailRequestParams input) override;
    Engine::Task<RequestResult<OTPVerifyResponse>>
    LoginWithEmailVerify(RegisterEmailVerifyParams input) override;
    Engine::Task<RequestResult<bool>>
    LoginWithPhoneNumberRequest(RegisterPhoneNumberRequestParams input) override;
    Engine::Task<RequestResult<OTPVerifyResponse>>
    LoginWithPhoneNumberVerify(RegisterPhoneNumberVerifyParams input) override;
    Engine::Task<RequestResult<OTPVerifyResponse>> RegisterGuest(RegisterGuestParams input) override;
    Engine::Task<RequestResult<RefreshTokenPacket>> RefreshAuth() override;
    Engine::Task<RequestResult<bool>> Logout() override;
};

// Owns the sign-in calls and the life of the token pair: stores it, refreshes it 15 s before the access
// token expires, and logs out when the server no longer knows the refresh token or the user.
class AuthenticationService final : public IAuthenticationService,
                                    public std::enable_shared_from_this<AuthenticationService> {
public:
    // The object must be owned by a shared_ptr before shared_from_this or weak_from_this can be
    // used. Neither works inside this constructor, because the owner does not exist yet.
    explicit AuthenticationService(const std::shared_ptr<ServiceHandler>& handler);
    ~AuthenticationService() override;

    bool IsLoggedIn() const override;
    Engine::Task<RequestResult<bool>> LoginWithEmailRequest(RegisterEmailRequestParams input) override;
    Engine::Task<RequestResult<OTPVerifyResponse>>
    LoginWithEmailVerify(RegisterEmailVerifyParams input) override;
    Engine::Task<RequestResult<bool>>
    LoginWithPhoneNumberRequest(RegisterPhoneNumberRequestParams input) override;
    Engine::Task<RequestResult<OTPVerifyResponse>>
    LoginWithPhoneNumberVerify(RegisterPhoneNumberVerifyParams input) override;
    Engine::Task<RequestResult<OTPVerifyResponse>> RegisterGuest(RegisterGuestParams input) override;
    Engine::Task<RequestResult<RefreshTokenPacket>> RefreshAuth() override;
    Engine::Task<RequestResult<bool>> Logout() override;

private:
    void StorePair(const RefreshTokenPacket& pair);
    // The weak pointer lets the service be destroyed while a refresh is still waiting; the token
    // is the means to stop that wait.
    static Engine::Task<> UpdateRefreshToken(std::weak_ptr<AuthenticationService> self, int64_t millisecond,
                                             Engine::CancellationToken token);
    // The call is handed in as a task, so one helper fits the three calls that yield an
    // OTPVerifyResponse: email verify, phone verify and guest registration.
    static Engine::Task<RequestResult<OTPVerifyResponse>>
    StoreOnSuccess(std::shared_ptr<AuthenticationService> self,
                   Engine::Task<RequestResult<OTPVerifyResponse>> call, bool logGuest);
    // The shared pointer sits in the coroutine's frame and keeps the service alive until the
    // request has ended.
    static Engine::Task<RequestResult<RefreshTokenPacket>>
    Refresh(std::shared_ptr<AuthenticationService> self);
    static Engine::Task<RequestResult<bool>> DoLogout(std::shared_ptr<AuthenticationService> self);

    std::unique_ptr<IAuthenticationRepository> _authenticator;
    // Starts out empty, so test it before use. Being declared last, it is destroyed before the
    // repository.
    std::optional<Engine::CancellationTokenSource> _refreshAuthCancellation;
};

} // namespace Game::Network::Rest::Services::Authentication
