/*
 * Drives a friend's chat panel from opening to close. OpenChatPanel closes an older panel,
 * registers with the chat hub, creates a view in its loading state and starts OpenFlow, which
 * resolves the user name to a profile and a chat and passes them to the hub, the history loader
 * and the view. The player may close or reopen the panel while requests run, so results are
 * checked against the current view, and in OpenFlow also against the opening's number, before they
 * are used.
 */
#include "social/FriendChatController.h"
#include "account/PlayerProfileController.h"
#include "account/UserProfileService.h"
#include "foundation/DataHolder.h"
#include "foundation/Log.h"
#include "foundation/SaveManager.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"
#include "network/settings/GameSettingsService.h"
#include "social/ChatService.h"
#include "social/FriendChatView.h"
#include "social/FriendsController.h"
#include "social/FriendsService.h"
#include "engine/json/Json.h"

#include <optional>
#include <ranges>

namespace {
using Game::Network::Rest::Services::GameSettings::Models::GameSettingsResponse;

constexpr const char* LAST_CHAT_USER_KEY = "last_chat_user";

// Null while there is no NetworkClient instance, so callers test the result before using a
// service.
std::shared_ptr<Game::Network::Rest::ServiceHandler> Handler() {
    if (!Game::Network::NetworkClient::HasInstance()) return nullptr;
    return Game::Network::NetworkClient::Instance().ServiceHandler();
}

// The cached game settings, else fetched and cached; none when neither gives them.
Engine::Task<std::optional<GameSettingsResponse>> GetGameSettings() {
    GameSettingsResponse settings;
    if (DataHolder::HasInstance() && DataHolder::Instance().GetLoadedData(settings)) co_return settings;
    auto handler = Handler();
    if (!handler) co_return std::nullopt;
    auto resultTask = handler->GameSettingsService().GetGameSettingsAsync();
    auto result = co_await resultTask;
    if (!result.Success) co_return std::nullopt;
    if (DataHolder::HasInstance())
        DataHolder::Instance().AddLoadedData<GameSettingsResponse>(Engine::Json::ToText(result.Data));
    co_return result.Data;
}
template <class T>
T* FindIncludingInactive() {
    T* found = nullptr;
    Engine::Scenes::ForEachRoot([&](Engine::SceneObject& root) {
        // The visit cannot be stopped from here, so the test on found keeps the first match.
        if (!found) found = root.GetComponentInChildren<T>(true);
    });
    return found;
}
} // namespace

FriendChatView* FriendChatController::View() const {
    return _view.Get();
}

BasePopup* FriendChatController::GetBase() const {
    auto* view = _view.Get();
    return view ? view->GetComponent<BasePopup>() : nullptr;
}

void FriendChatController::Start() {
    _friendsController = Engine::Ref<FriendsController>(FindIncludingInactive<FriendsController>());
    _playerProfileController =
        Engine::Ref<PlayerProfileController>(Engine::Scenes::FindFirst<PlayerProfileController>());
    if (!SaveManager::HasKey(LAST_CHAT_USER_KEY)) return;
    const auto username = SaveManager::Get<std::string>(LAST_CHAT_USER_KEY);
    OpenChatPanel(username);
    // The key is removed and the removal saved whether or not the panel opened, so the chat is
    // reopened by one start only.
    SaveManager::Remove(LAST_CHAT_USER_KEY);
    SaveManager::Save();
}

void FriendChatController::OpenChatPanel(const std::string& username) {
    if (_isPending || !viewTemplate) return;
    _isPending = true;
    // Tells this opening's callbacks and flow from older ones. If panel 1 is still open when
    // opening 2 begins, its close calls OnPanelClosed(1), which sees _opening at 2 and leaves the
    // new state alone.
    const uint64_t opening = ++_opening;
    Username = username;
    // a panel still open from an earlier opening goes first; its close changes nothing of this opening
    if (auto* old = GetBase()) old->Close();
    // Emptied until OpenFlow knows the chat, so PanelChatId does not report the previous friend's
    // chat meanwhile.
    _chatId.clear();
    _chatController = Engine::Ref<ChatController>(Engine::Scenes::FindFirst<ChatController>());
    if (auto* hub = _chatController.Get()) {
        hub->ClearChatId();
        hub->AddPanel(*this);
    }

    auto& view = Engine::Instantiate<FriendChatView>(viewTemplate);
    _view = Engine::Ref<FriendChatView>(view);
    view.ShowLoading();
    if (auto* popup = view.GetComponent<BasePopup>()) {
        // The popup may outlive this controller, so the callback holds a reference that it tests,
        // not a plain pointer.
        Engine::Ref<FriendChatController> self(*this);
        popup->AddActionsOnClose([self, opening] {
            if (auto* c = self.Get()) c->OnPanelClosed(opening);
        });
    }
    Engine::StartFlow(*this, OpenFlow(opening, _view, username));
}

void FriendChatController::OnPanelClosed(uint64_t opening) {
    if (opening != _opening) return; // a newer opening holds the panel state
    _isPending = false;
    _chatId.clear();
    if (auto* hub = _chatController.Get()) {
        hub->RemovePanel(*this);
        hub->ClearChatId();
    }
}

// Closing a panel does not raise _opening, so the number alone is not enough: the tests on view
// stop a flow whose panel is gone or has been replaced.
bool FriendChatController::IsCurrent(uint64_t opening, const Engine::Ref<FriendChatView>& view) const {
    return opening == _opening && view && view == _view;
}

// The steps run in order, each needing the last: user name to user id, id to profile, profile to
// chat, then the settings for the cost. The view and name are taken by value because the flow goes
// on after OpenChatPanel has returned.
Engine::Task<> FriendChatController::OpenFlow(uint64_t opening, Engine::Ref<FriendChatView> view,
                                              std::string username) {
    auto handler = Handler();
    if (!handler) co_return;
    auto idTask = handler->UserProfileService().GetUserId(username);
    auto id = co_await idTask;
    // Checked after each wait, since the panel can change while the flow is suspended. A stale
    // flow leaves _isPending alone, because by then it may belong to a newer opening.
    if (!IsCurrent(opening, view) || !id.Success || id.Data.Id.empty()) co_return;
    auto profileTask = handler->UserProfileService().GetProfile(id.Data.Id);
    auto profile = co_await profileTask;
    if (!IsCurrent(opening, view) || !profile.Success || profile.Data.Id.empty()) co_return;

    auto& chats = handler->ChatService();
    std::string chatId;
    auto findTask = chats.FindFriendChat(profile.Data.Id);
    auto found = co_await findTask;
    if (!IsCurrent(opening, view)) co_return;
    if (found.Success) {
        chatId = found.Data.Id;
    } else if (found.ErrorCode == "chatNotFound") {
        auto openTask = chats.OpenDM(profile.Data.Id);
        auto opened = co_await openTask;
        if (!IsCurrent(opening, view) || !opened.Success) co_return;
        chatId = opened.Data.Id;
    }
    // any other failure goes on without a chat: no current chat, no history
    if (!chatId.empty()) {
        // Set before LoadMessages, whose flow drops the page unless its chat id equals _chatId.
        // The hub needs the id too, because the view refuses to send while the hub has no current
        // chat.
        _chatId = chatId;
        if (auto* hub = _chatController.Get()) hub->SetChatId(chatId);
        LoadMessages(chatId);
    }

    // Nothing is awaited between the last IsCurrent check and these calls. The panel becomes
    // usable here, before the settings arrive.
    view->HideLoading();
    view->LoadFriendInfo(*this, profile.Data);

    auto settingsTask = GetGameSettings();
    auto settings = co_await settingsTask;
    if (!IsCurrent(opening, view)) co_return;
    // without settings the cost stays unknown: no cost is shown and nothing is charged locally
    if (settings) view->SetMessageCost(settings->PrivateMessageCost);
    // Until this point another OpenChatPanel call is ignored, even though the panel already shows
    // its content; closing the panel also clears the flag.
    _isPending = false;
}

void FriendChatController::LoadMessages(const std::string& chatId) {
    if (chatId.empty()) {
        Logger::Log::NetworkError("FriendChatController:: LoadMessages:: chatId is null.");
        return;
    }
    Engine::StartFlow(*this, LoadMessagesFlow(_view, chatId));
}

Engine::Task<> FriendChatController::LoadMessagesFlow(Engine::Ref<FriendChatView> view, std::string chatId) {
    auto handler = Handler();
    if (!handler) co_return;
    auto pageTask = handler->ChatService().GetMessages(chatId);
    auto page = co_await pageTask;
    // the page goes only to the panel that asked for it, while it still shows that chat
    if (!page.Success || !view || view != _view || chatId != _chatId) co_return;
    // The page is newest first and the view appends, so it is walked backwards: m3, m2, m1 is
    // added as m1, m2, m3. A message that already came in live is skipped by AddMessage.
    for (const auto& message : std::views::reverse(page.Data.Data))
        if (auto* v = view.Get()) v->AddMessage(message);
}

void FriendChatController::OnChatMessage(const ChatController::ChatMessagePacket& packet) {
    if (auto* view = _view.Get()) view->AddMessage(packet);
}

void FriendChatController::OnChatDeleteMessage(const ChatController::DeleteMessageResponse& packet) {
    if (auto* view = _view.Get()) view->DeleteMessage(packet);
}

// Passes the text straight to the hub, without the trimming, coin charge and error popup of
// FriendChatView::SendTextMessage.
void FriendChatController::SendChatText(const std::string& text) {
    if (auto* hub = _chatController.Get()) hub->SendTextMessage(text);
}

void FriendChatController::RemoveFriend(const std::string& userId) {
    // the friends screen may sit on a tab that is not shown
    if (!_friendsController) _friendsController = Engine::Ref<FriendsController>(FindIncludingInactive<FriendsController>());
    // The friends controller is preferred; without one the request goes directly to the service.
    // Either way the panel closes at once, without waiting for the outcome.
    if (auto* friends = _friendsController.Get())
        friends->RemoveFriend(userId);
    else if (auto handler = Handler())
        Engine::StartFlow(handler->FriendsService().RemoveFriend(userId));
    Close();
}

void FriendChatController::ShowFriendProfile(const std::string& username) {
    if (auto* profiles = _playerProfileController.Get()) profiles->OpenUserProfile(username);
}

void FriendChatController::Close() {
    // Cleared here as well as in OnPanelClosed, so a new opening is possible even when there is no
    // popup to close.
    _isPending = false;
    if (auto* popup = GetBase()) popup->Close();
}
