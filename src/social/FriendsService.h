/*
 * Declares the friends calls in two layers, a repository that sends them and a service that
 * forwards to it. Both implement the same set of methods, so a call passes from the service to the
 * repository and on to the REST base class with its arguments and result type unchanged. The
 * service owns its repository by value, while the repository refers to the service handler only
 * weakly.
 */
#pragma once
#include "account/Models.h"
#include "engine/core/Task.h"
#include "network/rest/Models.h"
#include "network/rest/Repository.h"
#include "social/FriendsModels.h"

#include <memory>
#include <string>

namespace Game::Network::Rest {
// A forward declaration is enough, as this header only names pointers to the handler.
class ServiceHandler;
}

namespace Game::Network::Rest::Services::Friends::Repositories {

using Rest::Models::RequestArrayResult;
using Rest::Models::RequestResult;

// The server's friends area. Every call is authorised, writes one network-info line before it is sent and
// yields the transport's result as it is; nothing is retried.
class IFriendsRepository {
public:
    // Lets an implementation be destroyed through a pointer to the interface.
    virtual ~IFriendsRepository() = default;
    virtual Engine::Task<RequestResult<bool>> SendFriendRequest(const std::string& requesteeUserId) = 0;
    virtual Engine::Task<RequestArrayResult<Models::FriendRequestPacket>> GetFriendRequests() = 0;
    // Takes the user id of the player who asked, not the Id of the request record;
    // RejectFriendRequest does the same.
    virtual Engine::Task<RequestResult<bool>> AcceptFriendRequest(const std::string& requesterUserId) = 0;
    virtual Engine::Task<RequestResult<bool>> RejectFriendRequest(const std::string& requesterUserId) = 0;
    // Yields whole records, not users; GetFriendUser on each record gives the friend, as the group
    // panel does when it lists friends.
    virtual Engine::Task<RequestArrayResult<Models::FriendRequestPacket>> GetFriends() = 0;
    virtual Engine::Task<RequestResult<bool>> RemoveFriend(const std::string& friendId) = 0;
    // Suggested players, chosen by the server.
    virtual Engine::Task<RequestArrayResult<UserProfile::Models::UserProfilePacket>> GetRandomUsers() = 0;
};

} // namespace Game::Network::Rest::Services::Friends::Repositories

// The REST base is inherited privately, so its sending and logging helpers stay out of reach of
// callers, who see only the interface.
class FriendsRepository final
    : public Game::Network::Rest::Services::Friends::Repositories::IFriendsRepository,
      private Game::Network::Rest::Repository {
public:
    // These aliases let the method definitions, which stand in the global namespace, name their
    // result types briefly.
    template <class T>
    using RequestResult = Game::Network::Rest::Models::RequestResult<T>;
    template <class T>
    using RequestArrayResult = Game::Network::Rest::Models::RequestArrayResult<T>;
    using FriendRequestPacket = Game::Network::Rest::Services::Friends::Models::FriendRequestPacket;
    using UserProfilePacket = Game::Network::Rest::Services::UserProfile::Models::UserProfilePacket;

    // The weak pointer means that this object does not keep the handler alive.
    explicit FriendsRepository(std::weak_ptr<Game::Network::Rest::ServiceHandler> handler)
        : Repository(std::move(handler), "FriendsRepository") {}

    Engine::Task<RequestResult<bool>> SendFriendRequest(const std::string& requesteeUserId) override;
    Engine::Task<RequestArrayResult<FriendRequestPacket>> GetFriendRequests() override;
    Engine::Task<RequestResult<bool>> AcceptFriendRequest(const std::string& requesterUserId) override;
    Engine::Task<RequestResult<bool>> RejectFriendRequest(const std::string& requesterUserId) override;
    Engine::Task<RequestArrayResult<FriendRequestPacket>> GetFriends() override;
    Engine::Task<RequestResult<bool>> RemoveFriend(const std::string& friendId) override;
    Engine::Task<RequestArrayResult<UserProfilePacket>> GetRandomUsers() override;
};

namespace Game::Network::Rest::Services::Friends {

using Rest::Models::RequestArrayResult;
using Rest::Models::RequestResult;

// Adds no members; it gives the service layer a type of its own, apart from the repository's.
class IFriendsService : public Repositories::IFriendsRepository {};

// Each override only forwards. A new call has to be added to the interface, the repository and
// this class, because a pure virtual method left out here makes the class abstract and _repository
// impossible to build.
class FriendsService final : public IFriendsService {
public:
    // The shared pointer turns into a weak one on its way to the repository, so a handler that
    // holds this service would not form an ownership cycle with it.
    explicit FriendsService(const std::shared_ptr<ServiceHandler>& handler) : _repository(handler) {}

    Engine::Task<RequestResult<bool>> SendFriendRequest(const std::string& requesteeUserId) override {
        return _repository.SendFriendRequest(requesteeUserId);
    }
    Engine::Task<RequestArrayResult<Models::FriendRequestPacket>> GetFriendRequests() override {
        return _repository.GetFriendRequests();
    }
    Engine::Task<RequestResult<bool>> AcceptFriendRequest(const std::string& requesterUserId) override {
        return _repository.AcceptFriendRequest(requesterUserId);
    }
    Engine::Task<RequestResult<bool>> RejectFriendRequest(const std::string& requesterUserId) override {
        return _repository.RejectFriendRequest(requesterUserId);
    }
    Engine::Task<RequestArrayResult<Models::FriendRequestPacket>> GetFriends() override {
        return _repository.GetFriends();
    }
    Engine::Task<RequestResult<bool>> RemoveFriend(const std::string& friendId) override {
        return _repository.RemoveFriend(friendId);
    }
    // The only call here that yields user profiles instead of friendship records.
    Engine::Task<RequestArrayResult<UserProfile::Models::UserProfilePacket>> GetRandomUsers() override {
        return _repository.GetRandomUsers();
    }

private:
    ::FriendsRepository _repository;
};

} // namespace Game::Network::Rest::Services::Friends
