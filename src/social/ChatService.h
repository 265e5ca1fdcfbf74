#pragma once
#include "engine/core/Task.h"
#include "network/rest/Models.h"
#include "network/rest/Repository.h"
#include "social/ChatModels.h"

#include <memory>
#include <string>

namespace Game::Network::Rest {
class ServiceHandler;
}

namespace Game::Network::Rest::Services::Chat::Repository {

using Rest::Models::RequestResult;

// The server's chat area. Every call is authorised, writes one network-info line before it is sent and
// yields the transport's result as it is; nothing is retried.
class IChatRepository {
public:
    virtual ~IChatRepository() = default;
    // Opens (or finds) the direct chat with a player; the answer's Id is the chat's id.
    virtual Engine::Task<RequestResult<Models::ChatMessagePacket>> OpenDM(const std::string& userId) = 0;
    virtual Engine::Task<RequestResult<bool>> SendText(const std::string& chatId,
                                                       const std::string& text) = 0;
    // Posts an invitation to a match into a chat; yields the invitation message.
    virtual Engine::Task<RequestResult<Models::ChatMessagePacket>>
    InviteToMatch(const std::string& chatId, const std::string& matchId) = 0;
    // Withdraws an invitation by its message id.
    virtual Engine::Task<RequestResult<bool>> DeleteInviteToMatch(const std::string& id) = 0;
    virtual Engine::Task<RequestResult<Models::ChatMessagePagedPacket>>
    GetMessages(const std::string& chatId) = 0;
    virtual Engine::Task<RequestResult<Models::ChatMessagePacket>>
    GetMessageById(const std::string& messageId) = 0;
    // The direct chat with a friend; fails with "chatNotFound" while none exists.
    virtual Engine::Task<RequestResult<Models::ChatInfoPacket>>
    FindFriendChat(const std::string& friendId) = 0;
    // Puts this player's socket connections into chat delivery.
    virtual Engine::Task<RequestResult<bool>> Subscribe() = 0;
};

class ChatRepository final : public IChatRepository, private Rest::Repository {
public:
    explicit ChatRepository(std::weak_ptr<ServiceHandler> handler)
        : Rest::Repository(std::move(handler), "ChatRepository") {}

    Engine::Task<RequestResult<Models::ChatMessagePacket>> OpenDM(const std::string& userId) override;
    Engine::Task<RequestResult<bool>> SendText(const std::string& chatId, const std::string& text) override;
    Engine::Task<RequestResult<Models::ChatMessagePacket>> InviteToMatch(const std::string& chatId,
                                                                         const std::string& matchId) override;
    Engine::Task<RequestResult<bool>> DeleteInviteToMatch(const std::string& id) override;
    Engine::Task<RequestResult<Models::ChatMessagePagedPacket>>
    GetMessages(const std::string& chatId) override;
    Engine::Task<RequestResult<Models::ChatMessagePacket>>
    GetMessageById(const std::string& messageId) override;
    Engine::Task<RequestResult<Models::ChatInfoPacket>> FindFriendChat(const std::string& friendId) override;
    Engine::Task<RequestResult<bool>> Subscribe() override;
};

} // namespace Game::Network::Rest::Services::Chat::Repository

class IChatService : public Game::Network::Rest::Services::Chat::Repository::IChatRepository {};

namespace Game::Network::Rest::Services::Chat {

using Rest::Models::RequestResult;

class ChatService final : public ::IChatService {
public:
    explicit ChatService(const std::shared_ptr<ServiceHandler>& handler) : _repository(handler) {}

    Engine::Task<RequestResult<Models::ChatMessagePacket>> OpenDM(const std::string& userId) override {
        return _repository.OpenDM(userId);
    }
    Engine::Task<RequestResult<bool>> SendText(const std::string& chatId, const std::string& text) override {
        return _repository.SendText(chatId, text);
    }
    Engine::Task<RequestResult<Models::ChatMessagePacket>>
    InviteToMatch(const std::string& chatId, const std::string& matchId) override {
        return _repository.InviteToMatch(chatId, matchId);
    }
    Engine::Task<RequestResult<bool>> DeleteInviteToMatch(const std::string& id) override {
        return _repository.DeleteInviteToMatch(id);
    }
    Engine::Task<RequestResult<Models::ChatMessagePagedPacket>>
    GetMessages(const std::string& chatId) override {
        return _repository.GetMessages(chatId);
    }
    Engine::Task<RequestResult<Models::ChatMessagePacket>>
    GetMessageById(const std::string& messageId) override {
        return _repository.GetMessageById(messageId);
    }
    Engine::Task<RequestResult<Models::ChatInfoPacket>> FindFriendChat(const std::string& friendId) override {
        return _repository.FindFriendChat(friendId);
    }
    Engine::Task<RequestResult<bool>> Subscribe() override { return _repository.Subscribe(); }

private:
    Repository::ChatRepository _repository;
};

} // namespace Game::Network::Rest::Services::Chat
