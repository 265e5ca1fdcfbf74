#include "social/ChatController.h"
#include "foundation/AudioManager.h"
#include "foundation/Log.h"
#include "foundation/SaveManager.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"
#include "network/socket/SocketHandler.h"
#include "social/ChatService.h"

#include <algorithm>

namespace {
using Game::Network::NetworkClient;
using Game::Network::Rest::ServiceHandler;
using Game::Network::Socket::SocketHandler;
using ChatMessagePacket = ChatController::ChatMessagePacket;
using DeleteMessageResponse = ChatController::DeleteMessageResponse;

constexpr const char* LAST_CHAT_ID_KEY = "last_chat_id";

std::shared_ptr<ServiceHandler> CurrentServiceHandler() {
    return NetworkClient::HasInstance() ? NetworkClient::Instance().ServiceHandler() : nullptr;
}

std::shared_ptr<SocketHandler> CurrentSocketHandler() {
    return NetworkClient::HasInstance() ? NetworkClient::Instance().SocketHandler() : nullptr;
}

Engine::Task<> FetchAgain(std::shared_ptr<ServiceHandler> handler, std::string messageId,
                          std::function<void(const ChatMessagePacket&)> onUpdate) {
    Game::Network::Rest::Models::RequestResult<ChatMessagePacket> result;
    try {
        auto fetchTask = handler->ChatService().GetMessageById(messageId);
        result = co_await fetchTask;
    } catch (const Engine::OperationCanceledError&) {
        throw;
    } catch (const std::exception& e) {
        // an answer that does not read as a message counts as a failed one
        Logger::Log::Error(std::string("ChatController:: UpdateMessage:: ") + e.what());
        co_return;
    }
    if (result.Success && onUpdate) onUpdate(result.Data);
}
} // namespace

void ChatController::SetChatId(const std::string& chatId) {
    _currentChatId = chatId;
    SaveManager::Set<std::string>(LAST_CHAT_ID_KEY, chatId);
    if (auto handler = CurrentServiceHandler()) Engine::StartFlow(*this, handler->ChatService().Subscribe());
}

Engine::Task<Game::Network::Rest::Models::RequestResult<bool>>
ChatController::SendTextMessage(const std::string& text) {
    using Result = Game::Network::Rest::Models::RequestResult<bool>;
    if (!_currentChatId || _currentChatId->empty()) return Engine::Tasks::FromResult(Result{});
    if (AudioManager::HasInstance()) AudioManager::Instance().PlayMessageSentSFX();
    auto handler = CurrentServiceHandler();
    if (!handler) return Engine::Tasks::FromResult(Result{});
    auto task = handler->ChatService().SendText(*_currentChatId, text);
    Engine::StartFlow(*this, task);
    return task;
}

Engine::Task<> ChatController::UpdateMessage(ChatMessagePacket message,
                                             std::function<void(const ChatMessagePacket&)> onUpdate) {
    auto handler = CurrentServiceHandler();
    if (!handler) return Engine::Tasks::CompletedTask();
    auto task = FetchAgain(std::move(handler), std::move(message.Id), std::move(onUpdate));
    // the fetch also ends with the hub
    if (const auto& state = task.StatePtr(); state && state->link)
        state->link->owner = Engine::OwnerToken(*this);
    return task;
}

void ChatController::AddPanelImpl(Engine::Component& panel) {
    RemovePanel(panel);
    Engine::Ref<Engine::Component> ref(panel);
    PanelEntry entry{ref, {}, {}};
    entry.message = OnChatMessage.Add(panel, [ref](const ChatMessagePacket& packet) {
        auto* target = dynamic_cast<IChatPanel*>(ref.Get());
        if (!target) return;
        const std::string chatId = target->PanelChatId();
        if (chatId.empty() || packet.ChatId != chatId) return;
        target->OnChatMessage(packet);
    });
    entry.deleted = OnDeleteMessage.Add(panel, [ref](const DeleteMessageResponse& packet) {
        if (auto* target = dynamic_cast<IChatPanel*>(ref.Get())) target->OnChatDeleteMessage(packet);
    });
    _panels.push_back(std::move(entry));
}

void ChatController::RemovePanel(const Engine::Component& panel) {
    std::erase_if(_panels, [&](const PanelEntry& entry) {
        if (entry.panel && !entry.panel.IsSameAs(&panel)) return false;
        OnChatMessage.Remove(entry.message);
        OnDeleteMessage.Remove(entry.deleted);
        return true;
    });
}

void ChatController::Awake() {
    BindSocket();
}

void ChatController::Update() {
    // a reopened socket comes with a new handler: follow it
    if (_socket.lock() != CurrentSocketHandler()) {
        UnbindSocket();
        BindSocket();
    }
}

void ChatController::OnDestroy() {
    UnbindSocket();
}

void ChatController::BindSocket() {
    auto socket = CurrentSocketHandler();
    _socket = socket;
    if (!socket) return;
    _socketMessage =
        socket->OnChatMessage.Add(*this, [this](const ChatMessagePacket& p) { HandleChatMessage(p); });
    _socketDelete = socket->OnChatDeleteMessage.Add(
        *this, [this](const DeleteMessageResponse& p) { HandleDeleteMessage(p); });
}

void ChatController::UnbindSocket() {
    if (auto socket = _socket.lock()) {
        socket->OnChatMessage.Remove(_socketMessage);
        socket->OnChatDeleteMessage.Remove(_socketDelete);
    }
    _socket.reset();
    _socketMessage = {};
    _socketDelete = {};
}

void ChatController::HandleChatMessage(const ChatMessagePacket& packet) {
    OnChatMessage.Raise(packet);
    // the player's own echo plays nothing: the sent sound was played on sending
    if (packet.Sender && !packet.Sender->IsMe() && AudioManager::HasInstance())
        AudioManager::Instance().PlayMessageCameSFX();
}

void ChatController::HandleDeleteMessage(const DeleteMessageResponse& packet) {
    OnDeleteMessage.Raise(packet);
}
