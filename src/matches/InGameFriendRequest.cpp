/*
 * Opens and closes a small friend-request panel and sends the request for the player its info view
 * shows. The toggle button flips _isOpen and fires an animator trigger; selecting anything but the
 * two buttons closes the panel again. SendRequest filters out the cases that need no server call,
 * then starts SendRequestAsync, which awaits the friends service and raises onRequestSent on
 * success. _sending covers the wait and _requestSent the time after success, and either one blocks
 * another server request.
 */
#include "matches/InGameFriendRequest.h"
#include "account/Models.h"
#include "engine/text/Unicode.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Selection.h"
#include "foundation/DataHolder.h"
#include "matches/GameManagerBaseView.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"
#include "social/FriendsService.h"

#include <algorithm>
#include <cctype>

using Game::Network::NetworkClient;

namespace {
bool IsBotId(std::string id) {
    // The id is a copy, lowered in place, so "Bot_7" becomes "bot_7" and matches; the text may
    // stand anywhere in the id.
    std::transform(id.begin(), id.end(), id.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return id.find("bot") != std::string::npos;
}
} // namespace

void InGameFriendRequest::Start() {
    _playerView = GetComponent<InGamePlayerInfoView>();
    if (DataHolder::HasInstance()) {
        Game::Network::Rest::Services::Authentication::Models::PlayerSchema record;
        // If reading the stored record throws, the id stays empty and Start goes on to wire the
        // buttons.
        try {
            if (DataHolder::Instance().GetLoadedData(record)) _localPlayerUserId = record.Id;
        } catch (const std::exception&) {
            _localPlayerUserId.clear();
        }
    }
    Engine::Ref<InGameFriendRequest> self(*this);
    if (auto* toggle = toggleBtn.Get())
        toggle->OnClick().AddListener(*this, [self] {
            if (auto* panel = self.Get()) panel->Toggle();
        });
    if (auto* send = sendFriendRequest.Get())
        send->OnClick().AddListener(*this, [self] {
            if (auto* panel = self.Get()) panel->SendRequest();
        });
    Close();
}

void InGameFriendRequest::Update() {
    const auto current = Engine::Ui::Selection::Current();
    auto* selected = current.Get();
    if (!selected) return;
    auto* toggle = toggleBtn.Get();
    auto* send = sendFriendRequest.Get();
    // A pressed button can become the selected object; without this exception the next Update
    // would close the panel that the toggle has just opened.
    if ((toggle && selected == &toggle->GameObject()) || (send && selected == &send->GameObject())) return;
    Close();
}

bool InGameFriendRequest::IsLocalPlayersPanel() const {
    const auto* view = _playerView.Get();
    const std::string userId = view ? view->UserId() : std::string();
    // Two empty ids compare equal, so with neither known the panel does not open.
    return _localPlayerUserId == userId;
}

void InGameFriendRequest::Toggle() {
    if (IsLocalPlayersPanel()) return;
    const bool wasOpen = _isOpen;
    _isOpen = !_isOpen;
    Fire(wasOpen ? _TOGGLE_CLOSE_ANIM : _TOGGLE_OPEN_ANIM);
}

void InGameFriendRequest::Close() {
    // Update calls this on every frame with another selection; the guard keeps the close trigger
    // to one per opening.
    if (!_isOpen) return;
    _isOpen = false;
    Fire(_TOGGLE_CLOSE_ANIM);
}

void InGameFriendRequest::Fire(const char* trigger) {
    if (auto* a = animator.Get()) a->SetTrigger(trigger);
}

void InGameFriendRequest::SendRequest() {
    Close();
    const auto* view = _playerView.Get();
    if (!view || view->UserId().empty()) return;
    const std::string userId = view->UserId();
    if (IsBotId(userId)) {
        onRequestSent.Invoke();
        return;
    }
    if (_requestSent || _sending) return;
    // Set before the flow starts, so a second press cannot start another one.
    _sending = true;
    auto flow = SendRequestAsync(Engine::Ref<InGameFriendRequest>(*this), userId);
    Engine::StartFlow(*this, flow);
}

// Static and given copies: the panel may be destroyed during the await, so it is looked up again
// through self afterwards.
Engine::Task<> InGameFriendRequest::SendRequestAsync(Engine::Ref<InGameFriendRequest> self,
                                                     std::string userId) {
    std::shared_ptr<Game::Network::Rest::ServiceHandler> handler;
    if (NetworkClient::HasInstance()) handler = NetworkClient::Instance().ServiceHandler();
    if (!handler) {
        // Released without marking the request as sent, so a later press can try again; an
        // exception or an unsuccessful answer below has the same effect.
        if (auto* panel = self.Get()) panel->_sending = false;
        co_return;
    }
    auto request = handler->FriendsService().SendFriendRequest(userId);
    Game::Network::Rest::Models::RequestResult<bool> result;
    try {
        result = co_await request;
    } catch (...) {
        if (auto* panel = self.Get()) panel->_sending = false;
        throw;
    }
    auto* panel = self.Get();
    if (!panel) co_return;
    panel->_sending = false;
    if (!result.Success) co_return;
    panel->_requestSent = true;
    panel->onRequestSent.Invoke();
}
