/*
 * Fills the group info panel from a fetched group. ShowLoading blanks the panel while a request
 * runs; Setup then blanks it again and rebuilds texts, picture, rows and buttons in place, so the
 * same view serves one reload after another. Rows removed by ClearFields can still be children of
 * usersHolder when new ones are added, which is why places are set through GroupRows and not by
 * plain sibling index.
 */
#include "social/GroupInfoView.h"
#include "account/GroupAvatarView.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundation/AudioManager.h"
#include "foundation/DataHolder.h"
#include "social/FriendInstanceView.h"
#include "social/FriendInviteInstanceView.h"
#include "social/GroupInstanceView.h"
#include "social/GroupsController.h"

#include <functional>

namespace {
// Replaces a button's handlers by the action and the click sound.
void Rebind(Engine::Component& owner, const Engine::Ref<Engine::Ui::Button>& ref, std::function<void()> action) {
    auto* btn = ref.Get();
    if (!btn) return;
    // Setup runs again on each reload; without this, handlers would pile up, and after three
    // Setups one click on join would call JoinGroup three times.
    btn->OnClick().RemoveAllListeners();
    btn->OnClick().AddListener(owner, std::move(action));
    btn->OnClick().AddListener(owner, [] { AudioManager::Click(); });
}
} // namespace

void GroupInfoView::ClearFields() {
    if (auto* t = nameText.Get()) t->SetPlainText("...");
    if (auto* t = descriptionText.Get()) t->SetPlainText("...");
    // Hidden until Setup knows the player's role. Setup relies on this for a player who is not the
    // owner: it returns without touching the options button.
    if (auto* b = openOptionsBtn.Get()) b->GameObject().SetActive(false);
    if (auto* b = joinBtn.Get()) b->GameObject().SetActive(false);
    HideOptions();
    // Only objects that carry one of the two row views are destroyed, so the titles under the same
    // holder survive each rebuild.
    if (auto* holder = usersHolder.Get()) {
        for (auto* row : holder->GetComponentsInChildren<FriendInstanceView>(true)) Engine::Destroy(row->GameObject());
        for (auto* row : holder->GetComponentsInChildren<FriendInviteInstanceView>(true))
            Engine::Destroy(row->GameObject());
    }
}

void GroupInfoView::ShowLoading() {
    ClearFields();
    if (auto* o = loadingPanel.Get()) o->SetActive(true);
}

void GroupInfoView::HideLoading() {
    if (auto* o = loadingPanel.Get()) o->SetActive(false);
}

void GroupInfoView::ShowOptions() {
    if (auto* o = optionsPanel.Get()) o->SetActive(true);
}

void GroupInfoView::HideOptions() {
    if (auto* o = optionsPanel.Get()) o->SetActive(false);
}

void GroupInfoView::Setup(const GroupInfoPacket& group,
                          const std::optional<std::vector<FriendRequestPacket>>& friends) {
    ClearFields();
    Engine::Ref<GroupsController> groups(Engine::Scenes::FindFirst<GroupsController>());
    if (auto* t = nameText.Get()) t->SetPlainText(group.Name);
    if (auto* t = descriptionText.Get()) t->SetPlainText(group.Description);
    if (auto* a = avatar.Get()) {
        if (group.Avatar)
            a->Setup(*group.Avatar);
        else
            a->Setup(AvatarItemRef{});
    }
    auto* holder = usersHolder.Get();
    if (auto* title = membersTitle.Get()) GroupRows::MoveToLiveIndex(*title, 1);

    // The members come from the chat's participants, so a group without a chat gets no member
    // rows.
    if (holder && friendInstanceTemplate && group.Chat) {
        FriendInstanceView* ownerRow = nullptr;
        for (const auto& member : group.Chat->Participants) {
            auto& row = Engine::Instantiate<FriendInstanceView>(friendInstanceTemplate, holder);
            row.Setup(member);
            if (member.Role.GetGroupMemberRole() == "OWNER") {
                row.SetAsAdmin();
                ownerRow = &row;
            }
        }
        // Done after the loop, when the member rows exist: index 2 is the place after the title,
        // which was put at 1.
        if (ownerRow) GroupRows::MoveToLiveIndex(ownerRow->GameObject(), 2);
    }

    // Stays hidden unless a row is made below: with friends A and B and only A in the group, B
    // gets a row and the title shows; with both in it, first stays null.
    if (auto* title = invitableMembersTitle.Get()) title->SetActive(false);
    if (holder && friendInviteInstanceTemplate && friends && group.IsMeOwner() && !friends->empty()) {
        FriendInviteInstanceView* first = nullptr;
        for (const auto& record : *friends) {
            const auto& party = record.GetFriendUser();
            if (group.HasUser(party.Username)) continue;
            auto& row = Engine::Instantiate<FriendInviteInstanceView>(friendInviteInstanceTemplate, holder);
            row.Setup(party);
            if (!first) first = &row;
        }
        if (auto* title = invitableMembersTitle.Get(); title && first) {
            title->SetActive(true);
            // the title goes right before the first invite row
            GroupRows::MoveBefore(*title, first->GameObject());
        }
    }

    Engine::Ref<GroupInfoView> self(*this);
    Rebind(*this, openOptionsBtn, [self] {
        if (auto* v = self.Get()) v->ShowOptions();
    });
    Rebind(*this, closeOptionsBtn, [self] {
        if (auto* v = self.Get()) v->HideOptions();
    });

    Game::Network::Rest::Services::Authentication::Models::PlayerSchema record;
    const bool haveRecord = DataHolder::HasInstance() && DataHolder::Instance().GetLoadedData(record);
    if (auto* join = joinBtn.Get()) {
        // Without a loaded player record membership can't be told, and the button is shown:
        // !(false && ...) is true.
        join->GameObject().SetActive(!(haveRecord && group.HasUser(record.Username)));
        Rebind(*this, joinBtn, [groups, id = group.Id] {
            if (auto* g = groups.Get()) g->JoinGroup(id);
        });
    }

    if (!group.IsMeOwner()) {
        if (auto* b = editInfoBtn.Get()) b->GameObject().SetActive(false);
        return;
    }
    if (auto* b = openOptionsBtn.Get()) b->GameObject().SetActive(true);
    if (auto* b = editInfoBtn.Get()) {
        b->GameObject().SetActive(true);
        b->OnClick().RemoveAllListeners();
        b->OnClick().AddListener(*this, [self] {
            if (auto* v = self.Get()) v->HideOptions();
        });
        b->OnClick().AddListener(*this, [] { AudioManager::Click(); });
        // The handler keeps a copy of the group as of this Setup, since the parameter is only a
        // reference.
        b->OnClick().AddListener(*this, [groups, group] {
            if (auto* g = groups.Get()) g->StartEdit(group);
        });
    }
}
