#pragma once
#include "engine/core/Task.h"
#include "network/rest/Models.h"
#include "network/rest/Repository.h"
#include "social/GroupModels.h"

#include <memory>
#include <string>

namespace Game::Network::Rest {
class ServiceHandler;
}

namespace Game::Network::Rest::Services::Group::Repository {

using Rest::Models::RequestResult;

// The server's group area. Every call is authorised, writes one network-info line before it is sent and
// yields the transport's result as it is; nothing is retried. The boolean calls carry no data: their
// callers read the success flag and the error code only.
class IGroupRepository {
public:
    virtual ~IGroupRepository() = default;
    virtual Engine::Task<RequestResult<Models::GroupInfoPacket>> CreateGroup(const Models::CreateGroupPacket& request) = 0;
    virtual Engine::Task<RequestResult<Models::GroupInfoPacket>>
    UpdateGroup(const std::string& groupId, const Models::CreateGroupPacket& request) = 0;
    virtual Engine::Task<RequestResult<Models::GroupInfoPacket>> GetGroupInfo(const std::string& groupId) = 0;
    // The groups the player belongs to.
    virtual Engine::Task<RequestResult<Models::GroupsListPacket>> GetMyGroups() = 0;
    virtual Engine::Task<RequestResult<bool>> JoinGroup(const std::string& groupId) = 0;
    virtual Engine::Task<RequestResult<bool>> LeaveGroup(const std::string& groupId) = 0;
    virtual Engine::Task<RequestResult<bool>> InviteToGroup(const std::string& groupId, const std::string& userId) = 0;
    virtual Engine::Task<RequestResult<bool>> KickFromGroup(const std::string& groupId, const std::string& userId) = 0;
    // At most five public groups, most recently updated first, that the player takes no part in.
    virtual Engine::Task<RequestResult<Models::GroupsListPacket>> GetRecommendedGroups(const std::string& myUserId) = 0;
};

class GroupRepository final : public IGroupRepository, private Rest::Repository {
public:
    explicit GroupRepository(std::weak_ptr<ServiceHandler> handler)
        : Rest::Repository(std::move(handler), "GroupRepository") {}

    Engine::Task<RequestResult<Models::GroupInfoPacket>> CreateGroup(const Models::CreateGroupPacket& request) override;
    Engine::Task<RequestResult<Models::GroupInfoPacket>> UpdateGroup(const std::string& groupId,
                                                                     const Models::CreateGroupPacket& request) override;
    Engine::Task<RequestResult<Models::GroupInfoPacket>> GetGroupInfo(const std::string& groupId) override;
    Engine::Task<RequestResult<Models::GroupsListPacket>> GetMyGroups() override;
    Engine::Task<RequestResult<bool>> JoinGroup(const std::string& groupId) override;
    Engine::Task<RequestResult<bool>> LeaveGroup(const std::string& groupId) override;
    Engine::Task<RequestResult<bool>> InviteToGroup(const std::string& groupId, const std::string& userId) override;
    Engine::Task<RequestResult<bool>> KickFromGroup(const std::string& groupId, const std::string& userId) override;
    Engine::Task<RequestResult<Models::GroupsListPacket>> GetRecommendedGroups(const std::string& myUserId) override;

    // The path of the recommended groups for a user id: the fixed, already encoded filter with the id put in
    // (escaped as a JSON string and percent-encoded, so an ordinary id stands as it is).
    static std::string RecommendedGroupsPath(const std::string& myUserId);
};

} // namespace Game::Network::Rest::Services::Group::Repository

namespace Game::Network::Rest::Services::Group {

using Rest::Models::RequestResult;

class IGroupService : public Repository::IGroupRepository {};

class GroupService final : public IGroupService {
public:
    explicit GroupService(const std::shared_ptr<ServiceHandler>& handler) : _repository(handler) {}

    Engine::Task<RequestResult<Models::GroupInfoPacket>> CreateGroup(const Models::CreateGroupPacket& request) override {
        return _repository.CreateGroup(request);
    }
    Engine::Task<RequestResult<Models::GroupInfoPacket>> UpdateGroup(const std::string& groupId,
                                                                     const Models::CreateGroupPacket& request) override {
        return _repository.UpdateGroup(groupId, request);
    }
    Engine::Task<RequestResult<Models::GroupInfoPacket>> GetGroupInfo(const std::string& groupId) override {
        return _repository.GetGroupInfo(groupId);
    }
    Engine::Task<RequestResult<Models::GroupsListPacket>> GetMyGroups() override { return _repository.GetMyGroups(); }
    Engine::Task<RequestResult<bool>> JoinGroup(const std::string& groupId) override {
        return _repository.JoinGroup(groupId);
    }
    Engine::Task<RequestResult<bool>> LeaveGroup(const std::string& groupId) override {
        return _repository.LeaveGroup(groupId);
    }
    Engine::Task<RequestResult<bool>> InviteToGroup(const std::string& groupId, const std::string& userId) override {
        return _repository.InviteToGroup(groupId, userId);
    }
    Engine::Task<RequestResult<bool>> KickFromGroup(const std::string& groupId, const std::string& userId) override {
        return _repository.KickFromGroup(groupId, userId);
    }
    Engine::Task<RequestResult<Models::GroupsListPacket>> GetRecommendedGroups(const std::string& myUserId) override {
        return _repository.GetRecommendedGroups(myUserId);
    }

private:
    Repository::GroupRepository _repository;
};

} // namespace Game::Network::Rest::Services::Group
