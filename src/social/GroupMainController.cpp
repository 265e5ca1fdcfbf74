/*
 * Ties one group chat panel to the shared chat hub. OpenPanel creates the view and registers with
 * the hub, LoadGroupInfo then names the chat and requests its messages, and the close action
 * undoes the registration. Two marks keep late results apart: _opening numbers the panels, and
 * _chatId together with the view tells whether a page of messages is still wanted.
 */
#include "social/GroupMainController.h"
#include "foundation/Log.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"
#include "social/ChatService.h"
#include "social/GroupMainView.h"

#include <ranges>

GroupMainView* GroupMainController::View() const {
    return _view.Get();
}

BasePopup* GroupMainController::GetBase() const {
    return PopupOf(_view);
}

void GroupMainController::OpenPanel() {
    if (auto* old = GetBase()) old->Close();
    if (!viewTemplate) return;
    // Raised only after the old panel was told to close: if its action runs at once, it still
    // matches and frees the hub; if it runs later, as 1 against 2, OnPanelClosed ignores it and
    // the new panel keeps the hub.
    const uint64_t opening = ++_opening;
    _chatId.clear();
    auto& view = Engine::Instantiate<GroupMainView>(viewTemplate);
    _view = Engine::Ref<GroupMainView>(view);
    view.ShowLoading();
    _chatController = Engine::Ref<ChatController>(Engine::Scenes::FindFirst<ChatController>());
    if (auto* hub = _chatController.Get()) hub->AddPanel(*this);
    if (auto* popup = view.GetComponent<BasePopup>()) {
        Engine::Ref<GroupMainController> self(*this);
        popup->AddActionsOnClose([self, opening] {
            if (auto* c = self.Get()) c->OnPanelClosed(opening);
        });
    }
}

void GroupMainController::OnPanelClosed(uint64_t opening) {
    if (opening != _opening) return; // a newer panel holds the hub now
    _chatId.clear();
    if (auto* hub = _chatController.Get()) {
        hub->RemovePanel(*this);
        hub->ClearChatId();
    }
}

void GroupMainController::LoadGroupInfo(const GroupInfoPacket& packet) {
    auto* view = _view.Get();
    if (!view || view->GameObject().IsDestroying()) return;
    view->LoadGroupInfo(*this, packet);
    view->HideLoading();
    // a group without a chat shows no history and makes no chat current
    if (!packet.Chat || packet.Chat->Id.empty()) {
        Logger::Log::Warning("GroupMainController:: LoadGroupInfo:: the group " + packet.Id + " has no chat");
        return;
    }
    // Set before the request, because LoadMessagesFlow compares its own chatId with this one when
    // the page arrives.
    _chatId = packet.Chat->Id;
    if (auto* hub = _chatController.Get()) hub->SetChatId(_chatId);
    LoadMessages(_chatId);
}

void GroupMainController::LoadMessages(const std::string& chatId) {
    Engine::StartFlow(*this, LoadMessagesFlow(_view, chatId));
}

Engine::Task<> GroupMainController::LoadMessagesFlow(Engine::Ref<GroupMainView> view, std::string chatId) {
    if (!Game::Network::NetworkClient::HasInstance()) co_return;
    auto handler = Game::Network::NetworkClient::Instance().ServiceHandler();
    if (!handler) co_return;
    auto pageTask = handler->ChatService().GetMessages(chatId);
    auto page = co_await pageTask;
    // the page goes only to the panel that asked for it, while it still shows that chat
    if (!page.Success || !view || view != _view || chatId != _chatId) co_return;
    // The page is added from its last entry to its first: c, b, a reaches the view as a, b, c.
    for (const auto& message : std::views::reverse(page.Data.Data))
        if (auto* v = view.Get()) v->AddMessage(message);
}

void GroupMainController::OnChatMessage(const ChatController::ChatMessagePacket& packet) {
    if (auto* view = _view.Get()) view->AddMessage(packet);
}

void GroupMainController::OnChatDeleteMessage(const ChatController::DeleteMessageResponse& packet) {
    if (auto* view = _view.Get()) view->DeleteMessage(packet);
}

// The text goes without a chat id; the hub was given that by SetChatId in LoadGroupInfo. Without a
// hub the text is dropped.
void GroupMainController::SendChatText(const std::string& text) {
    if (auto* hub = _chatController.Get()) hub->SendTextMessage(text);
}

// Goes through the popup, so the action added in OpenPanel also releases the hub.
void GroupMainController::Close() {
    if (auto* popup = GetBase()) popup->Close();
}
