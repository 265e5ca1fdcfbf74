/*
 * Shows one group's chat and turns its buttons and text input into calls on two controllers.
 * ShowLoading resets the panel; LoadGroupInfo then stores the controllers and binds the controls,
 * and until it has run SendTextMessage has no controller and does nothing. Packets come in through
 * AddMessage, which picks a row kind and instantiates the row under chatsHolder. Message rows that
 * were set up from a packet are also listed in _currentMessages, which is what repeats are checked
 * against and deletions act on.
 */
#include "social/GroupMainView.h"
#include "engine/core/RectTransform.h"
#include "engine/text/Unicode.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "foundation/AudioManager.h"
#include "foundation/DataHolder.h"
#include "social/GroupInfoController.h"
#include "social/GroupMainController.h"
#include "social/GroupsController.h"
#include "social/InviteToMatchView.h"
#include "social/MessageInstanceView.h"
#include "social/SystemMessageView.h"

#include <functional>

using ChatType = GroupMainView::ChatMessagePacket::ChatType;

void GroupMainView::ClearFields() {
    if (auto* t = groupName.Get()) t->SetPlainText("...");
    // Hidden until LoadGroupInfo shows it again, because the options need the group's id and the
    // player's role.
    if (auto* b = openOptionsBtn.Get()) b->GameObject().SetActive(false);
    HideOptions();
    if (auto* holder = chatsHolder.Get())
        for (const auto& child : holder->Children())
            if (!child->IsDead()) Engine::Destroy(*child);
    // Emptied together with the rows, since AddMessage skips a message whose id is still listed.
    _currentMessages.Clear();
}

// Clearing also hides the options panel, so nothing of an earlier state stays open while the
// loading panel shows.
void GroupMainView::ShowLoading() {
    ClearFields();
    if (auto* o = loadingPanel.Get()) o->SetActive(true);
}

void GroupMainView::HideLoading() {
    if (auto* o = loadingPanel.Get()) o->SetActive(false);
}

void GroupMainView::ShowOptions() {
    if (auto* o = optionsPanel.Get()) o->SetActive(true);
}

void GroupMainView::HideOptions() {
    if (auto* o = optionsPanel.Get()) o->SetActive(false);
}

// Nothing here removes listeners added before, so the binding relies on one call per panel.
void GroupMainView::LoadGroupInfo(GroupMainController& controller, const GroupInfoPacket& packet) {
    if (auto* b = openOptionsBtn.Get()) b->GameObject().SetActive(true);
    if (auto* t = groupName.Get()) t->SetPlainText(packet.Name);
    _controller = Engine::Ref<GroupMainController>(controller);
    _groupsController = Engine::Ref<GroupsController>(Engine::Scenes::FindFirst<GroupsController>());

    // The callbacks run long after this call, so they hold Refs and test them on each click, and
    // they copy the id instead of keeping the packet. isOwner is copied too: a role that changes
    // while the panel is open is not seen by the leave button.
    Engine::Ref<GroupMainView> self(*this);
    Engine::Ref<GroupsController> groups = _groupsController;
    const std::string groupId = packet.Id;
    const bool isOwner = packet.IsMeOwner();
    // A button not assigned in the editor is skipped, and the others still get bound.
    auto add = [this](const Engine::Ref<Engine::Ui::Button>& ref, std::function<void()> action) {
        if (auto* btn = ref.Get()) btn->OnClick().AddListener(*this, std::move(action));
    };
    add(showInfoBtn, [self, groups, groupId] {
        if (auto* g = groups.Get()) g->OpenGroupInfo(groupId);
        AudioManager::Click();
        if (auto* v = self.Get()) v->HideOptions();
    });
    // The flag decides what LeaveGroup does: an owner is asked to confirm first, any other member
    // leaves at once.
    add(leaveGroupBtn, [self, groups, groupId, isOwner] {
        if (auto* g = groups.Get()) g->LeaveGroup(groupId, isOwner);
        AudioManager::Click();
        if (auto* v = self.Get()) v->HideOptions();
    });
    add(openOptionsBtn, [self] {
        if (auto* v = self.Get()) v->ShowOptions();
        AudioManager::Click();
    });
    add(closeOptionsBtn, [self] {
        if (auto* v = self.Get()) v->HideOptions();
        AudioManager::Click();
    });
    add(sendMessageBtn, [self] {
        if (auto* v = self.Get()) v->SendTextMessage();
    });
    if (auto* field = chatText.Get())
        field->OnSubmit().AddListener(*this, [self](const std::string&) {
            if (auto* v = self.Get()) v->SendTextMessage();
        });
}

// Both the send button and the input's submit end here. With "  hi  " the hub gets "hi"; with
// blanks only, the method returns before the input is touched.
void GroupMainView::SendTextMessage() {
    auto* field = chatText.Get();
    auto* controller = _controller.Get();
    if (!field || !controller) return;
    const std::string text = Engine::Text::Unicode::Trim(field->Text());
    if (text.empty()) return;
    controller->SendChatText(text);
    field->SetText("");
}

void GroupMainView::AddMessage(const ChatMessagePacket& packet) {
    // A message without an id can't be compared, so it is let through and gets a row.
    if (!packet.Id.empty() && _currentMessages.Contains(packet.Id)) return;
    switch (packet.GetChatType()) {
    case ChatType::SystemMessage:
        AddSystemMessage(packet);
        break;
    case ChatType::GameInvite: {
        std::shared_ptr<GameInfo> info;
        // An invite can be drawn only if the catalogue exists and knows the game by its server
        // name; otherwise the plain row takes its place.
        auto catalogue = DataHolder::HasInstance() ? DataHolder::Instance().gamesSO : nullptr;
        if (catalogue && catalogue->GetGameInfoByServerId(packet.Match->Game.Name, info) && info)
            AddInviteToMatchMessage(packet, info);
        else
            AddNotSupportedMessage();
        break;
    }
    case ChatType::DirectMessage:
        AddUserMessage(packet);
        break;
    default:
        AddNotSupportedMessage();
        break;
    }
    // The layout is rebuilt after the row is in place, so that the new row counts in the holder's
    // size at once.
    if (auto* holder = chatsHolder.Get())
        if (auto* rect = holder->GetComponent<Engine::RectTransform>()) Engine::Ui::Layout::RebuildNow(*rect);
}

// The template depends on who sent the message; the row is listed only after Setup has given it
// the packet.
void GroupMainView::AddUserMessage(const ChatMessagePacket& packet) {
    const auto& tmpl = packet.IsMine() ? myMessageTemplate : othersMessageTemplate;
    if (!tmpl || !chatsHolder) return;
    auto& row = Engine::Instantiate<MessageInstanceView>(tmpl, chatsHolder.Get());
    row.Setup(packet);
    _currentMessages.Add(row);
}

void GroupMainView::AddInviteToMatchMessage(const ChatMessagePacket& packet,
                                            const std::shared_ptr<GameInfo>& gameInfo) {
    const auto& tmpl = packet.IsMine() ? myInviteToMatchTemplate : othersInviteToMatchTemplate;
    if (!tmpl || !chatsHolder) return;
    auto& row = Engine::Instantiate<InviteToMatchView>(tmpl, chatsHolder.Get());
    row.Setup(packet, gameInfo);
    _currentMessages.Add(row);
}

void GroupMainView::AddSystemMessage(const ChatMessagePacket& packet) {
    if (!systemMessageTemplate || !chatsHolder) return;
    auto& row = Engine::Instantiate<SystemMessageView>(systemMessageTemplate, chatsHolder.Get());
    row.Setup(packet);
    _currentMessages.Add(row);
}

// This row gets no packet and is not listed in _currentMessages. ClearFields still removes it,
// because it goes by the holder's children.
void GroupMainView::AddNotSupportedMessage() {
    if (notSupportedMessageTemplate && chatsHolder) Engine::Instantiate(notSupportedMessageTemplate, chatsHolder.Get());
}

void GroupMainView::DeleteMessage(const DeleteMessageResponse& packet) {
    _currentMessages.Delete(packet);
}
