/*
 * Shows one friend chat: the friend's name, an options panel, the message rows and the text field.
 * The controller first calls ShowLoading, then LoadFriendInfo, which wires the buttons and stores
 * the controller that sending depends on, and later SetMessageCost. Messages from the history and
 * live ones both enter through AddMessage, which picks a template by type and sender and records
 * the row in _currentMessages for duplicate checks and deletion. Sending takes the coins locally
 * first, and AwaitSent refreshes the wallet and gives the text back if the server refuses.
 */
#include "social/FriendChatView.h"
#include "account/Models.h"
#include "account/WealthManager.h"
#include "engine/core/RectTransform.h"
#include "engine/text/Unicode.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "foundation/AudioManager.h"
#include "foundation/DataHolder.h"
#include "foundation/InfoPopup.h"
#include "engine/localization/Localization.h"
#include "shop/UserPropertiesController.h"
#include "social/ChatController.h"
#include "social/FriendChatController.h"
#include "social/InviteToMatchView.h"
#include "social/MessageInstanceView.h"

using ChatType = FriendChatView::ChatMessagePacket::ChatType;

void FriendChatView::ShowLoading() {
    ClearFields();
    if (auto* o = loadingPanel.Get()) o->SetActive(true);
}

void FriendChatView::HideLoading() {
    if (auto* o = loadingPanel.Get()) o->SetActive(false);
}

void FriendChatView::ClearFields() {
    if (auto* t = friendName.Get()) t->SetPlainText("...");
    if (auto* b = openOptionsBtn.Get()) b->GameObject().SetActive(false);
    if (auto* t = messageCostText.Get()) t->SetText("");
    HideOptions();
    // Rows are destroyed through the holder, not through _currentMessages, because the
    // placeholders from AddNotSupported are not in that list. Children already dead are passed
    // over so that they are not destroyed twice.
    if (auto* holder = chatsHolder.Get())
        for (const auto& child : holder->Children())
            if (!child->IsDead()) Engine::Destroy(*child);
    // Clear only forgets the references; the objects were destroyed just above.
    _currentMessages.Clear();
}

void FriendChatView::LoadFriendInfo(FriendChatController& controller, const UserProfilePacket& profile) {
    if (auto* b = openOptionsBtn.Get()) b->GameObject().SetActive(true);
    if (auto* t = friendName.Get()) t->SetPlainText(profile.Username);
    _controller = Engine::Ref<FriendChatController>(controller);

    Engine::Ref<FriendChatView> self(*this);
    Engine::Ref<FriendChatController> owner(controller);
    // Copied, because the listeners run long after the caller's profile may be gone.
    const std::string username = profile.Username;
    const std::string userId = profile.Id;
    auto wire = [this](const Engine::Ref<Engine::Ui::Button>& ref, std::function<void()> action) {
        if (auto* btn = ref.Get()) {
            // Old listeners go first, so a second LoadFriendInfo does not make one click act twice
            // or act on the previous friend.
            btn->OnClick().RemoveAllListeners();
            btn->OnClick().AddListener(*this, std::move(action));
        }
    };
    wire(showInfoBtn, [self, owner, username] {
        if (auto* c = owner.Get()) c->ShowFriendProfile(username);
        AudioManager::Click();
        if (auto* v = self.Get()) v->HideOptions();
    });
    wire(removeFriendBtn, [self, owner, userId] {
        // The click and the hiding of the options come before RemoveFriend, since that call closes
        // the panel this view belongs to.
        AudioManager::Click();
        if (auto* v = self.Get()) v->HideOptions();
        // removing the friend closes this panel
        if (auto* c = owner.Get()) c->RemoveFriend(userId);
    });
    wire(openOptionsBtn, [self] {
        if (auto* v = self.Get()) v->ShowOptions();
        AudioManager::Click();
    });
    wire(closeOptionsBtn, [self] {
        if (auto* v = self.Get()) v->HideOptions();
        AudioManager::Click();
    });
    wire(sendMessageBtn, [self] {
        if (auto* v = self.Get()) v->SendTextMessage();
    });
    if (auto* field = chatText.Get()) {
        field->OnSubmit().RemoveAllListeners();
        field->OnSubmit().AddListener(*this, [self](const std::string&) {
            if (auto* v = self.Get()) v->SendTextMessage();
        });
    }
}

void FriendChatView::SetMessageCost(int32_t cost) {
    // Kept as well as shown: SendTextMessage charges this amount.
    _messageCost = cost;
    if (auto* t = messageCostText.Get()) t->SetText(WealthManager::GetCoinCostEmojied(cost));
}

void FriendChatView::ShowOptions() {
    if (auto* o = optionsPanel.Get()) o->SetActive(true);
}

void FriendChatView::HideOptions() {
    if (auto* o = optionsPanel.Get()) o->SetActive(false);
}

// Sends the trimmed text if there is a current chat and the player can pay. Each early return
// leaves the field as it is, so nothing typed is lost.
void FriendChatView::SendTextMessage() {
    auto* field = chatText.Get();
    if (!field) return;
    const std::string text = Engine::Text::Unicode::Trim(field->Text());
    if (text.empty()) return;
    // without a current chat nothing is sent, so nothing is charged either
    auto* controller = _controller.Get();
    auto* hub = controller ? controller->Hub() : nullptr;
    if (!hub || !hub->CurrentChatId() || hub->CurrentChatId()->empty()) return;
    // An active subscription of any kind makes the message free, so the wallet is neither checked
    // nor reduced.
    const bool vip = Game::Shop::UserPropertiesController::HasInstance() &&
                     Game::Shop::UserPropertiesController::Instance().IsAnySubscriptionActive();
    bool charged = false;
    if (!vip && WealthManager::HasInstance()) {
        auto& wallet = WealthManager::Instance();
        if (!wallet.HasEnoughCoins(_messageCost)) return;
        wallet.DecreaseCoins(_messageCost);
        // Records whether there is a local charge to correct on failure: a cost of 5 takes 5 coins
        // and gives true, a cost of 0 gives false.
        charged = _messageCost > 0;
    }
    auto sent = hub->SendTextMessage(text);
    // The field can be emptied at once because text is a separate copy, which AwaitSent holds in
    // case it has to be put back.
    field->SetText("");
    Engine::StartFlow(*this, AwaitSent(std::move(sent), text, charged));
}

// Maps the server's error code to a key of the "Errors" texts. A missing code equals neither
// literal and so falls through to NOT_DEFINED, like an unknown one.
std::string FriendChatView::GetSendErrorKey(const std::optional<std::string>& errorCode) {
    if (errorCode == "messageTooLong") return "MESSAGE_TOO_LONG";
    if (errorCode == "notEnoughCoins") return "NOT_ENOUGH_COIN";
    return "NOT_DEFINED";
}

Engine::Task<> FriendChatView::AwaitSent(Engine::Task<Game::Network::Rest::Models::RequestResult<bool>> sent,
                                         std::string text, bool charged) {
    auto result = co_await sent;
    if (result.Success) co_return;
    // the server did not take the text: it was not charged either
    if (charged && WealthManager::HasInstance()) WealthManager::Instance().UpdateWealth();
    if (auto* field = chatText.Get()) {
        const std::string typed = field->Text();
        // The player may have typed on while waiting, so the refused text goes in front of the new
        // one: "hi" refused and "there" typed gives "hi there". An empty field gets just the
        // refused text.
        field->SetText(typed.empty() ? text : text + " " + typed);
    }
    if (errorPopup) {
        auto& popup = Engine::Instantiate<InfoPopup>(errorPopup);
        popup.Setup(Engine::L10n::Localization::GetString("Errors", GetSendErrorKey(result.ErrorCode)), std::nullopt,
                    "", nullptr);
    }
}

void FriendChatView::AddMessage(const ChatMessagePacket& packet) {
    // A message with an empty id cannot be compared, so it skips the duplicate check and is added.
    if (!packet.Id.empty() && _currentMessages.Contains(packet.Id)) return;
    switch (packet.GetChatType()) {
    case ChatType::GameInvite: {
        std::shared_ptr<GameInfo> info;
        auto catalogue = DataHolder::HasInstance() ? DataHolder::Instance().gamesSO : nullptr;
        // GetChatType yields GameInvite only when Match is set, so it can be dereferenced here. A
        // game the catalogue does not know, or a missing catalogue, ends in the placeholder row.
        if (catalogue && catalogue->GetGameInfoByServerId(packet.Match->Game.Name, info) && info)
            AddInviteToMatchMessage(packet, info);
        else
            AddNotSupported();
        break;
    }
    case ChatType::SystemMessage:
        AddNotSupported();
        break;
    case ChatType::DirectMessage: {
        const auto& tmpl = packet.IsMine() ? myMessageTemplate : othersMessageTemplate;
        if (!tmpl || !chatsHolder) break;
        auto& row = Engine::Instantiate<MessageInstanceView>(tmpl, chatsHolder.Get());
        // Set up before it is listed, because Add reads the row's message id.
        row.Setup(packet);
        _currentMessages.Add(row);
        break;
    }
    }
    RebuildLayout();
}

// Returns the new row, or null when the template for that side or the holder is missing; nothing
// is created then.
InviteToMatchView* FriendChatView::AddInviteToMatchMessage(const ChatMessagePacket& packet,
                                                           const std::shared_ptr<GameInfo>& gameInfo) {
    const auto& tmpl = packet.IsMine() ? myInviteToMatchTemplate : othersInviteToMatchTemplate;
    if (!tmpl || !chatsHolder) return nullptr;
    auto& row = Engine::Instantiate<InviteToMatchView>(tmpl, chatsHolder.Get());
    row.Setup(packet, gameInfo);
    _currentMessages.Add(row);
    return &row;
}

// The placeholder is not recorded in _currentMessages, so DeleteMessage does not find it; it stays
// until ClearFields empties the holder.
void FriendChatView::AddNotSupported() {
    if (notSupportedMessageTemplate && chatsHolder)
        Engine::Instantiate(notSupportedMessageTemplate, chatsHolder.Get());
}

void FriendChatView::DeleteMessage(const DeleteMessageResponse& packet) {
    // An id that no row shows changes nothing, so the result is not needed.
    _currentMessages.Delete(packet);
}

void FriendChatView::RebuildLayout() {
    // Does nothing without a holder or when the holder has no RectTransform.
    if (auto* holder = chatsHolder.Get())
        if (auto* rect = holder->GetComponent<Engine::RectTransform>()) Engine::Ui::Layout::RebuildNow(*rect);
}
