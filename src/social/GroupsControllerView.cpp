/*
 * Fills one holder with two kinds of group rows, told apart by each row's joined flag, and keeps
 * the recommended title between them. The two loads can finish in either order, because each
 * destroys and rebuilds just its own kind. Both end by updating the empty-list hint and rebuilding
 * the layout, since either one can change how many rows there are.
 */
#include "social/GroupsControllerView.h"
#include "account/Models.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "foundation/AudioManager.h"
#include "foundation/DataHolder.h"
#include "social/GroupInstanceView.h"
#include "social/GroupsController.h"

void GroupsControllerView::Init(GroupsController& controller) {
    _controller = Engine::Ref<GroupsController>(controller);
    if (auto* btn = createGroupBtn.Get()) {
        // The listener holds a Ref and looks the controller up at each click, so a click after the
        // controller is gone only plays the sound.
        Engine::Ref<GroupsController> ref(controller);
        btn->OnClick().AddListener(*this, [ref] {
            if (auto* c = ref.Get()) c->StartCreation();
        });
        btn->OnClick().AddListener(*this, [] { AudioManager::Click(); });
    }
}

void GroupsControllerView::DestroyRows(bool joined) {
    auto* holder = myGroupsHolder.Get();
    if (!holder) return;
    for (auto* row : holder->GetComponentsInChildren<GroupInstanceView>(true))
        if (row->IsJoined() == joined) Engine::Destroy(row->GameObject());
}

void GroupsControllerView::DestroyGroupInstances() {
    DestroyRows(true);
    DestroyRows(false);
    if (auto* o = notJoinedAnyGroupText.Get()) o->SetActive(false);
    if (auto* o = recommendedGroupTitle.Get()) o->SetActive(false);
}

void GroupsControllerView::ShowLoading() {
    if (auto* o = loadingPanel.Get()) o->SetActive(true);
}

void GroupsControllerView::HideLoading() {
    if (auto* o = loadingPanel.Get()) o->SetActive(false);
}

void GroupsControllerView::LoadMyGroups(const std::vector<GroupInfoPacket>& groups) {
    DestroyRows(true);
    auto* holder = myGroupsHolder.Get();
    if (holder && groupInstanceTemplate) {
        // With groups A and B and title T, A goes before T, giving A T, and then B does, giving A
        // B T, so the rows keep the order of the answer. Without a title they stay where they were
        // instantiated.
        auto* title = recommendedGroupTitle.Get();
        for (const auto& group : groups) {
            auto& row = Engine::Instantiate<GroupInstanceView>(groupInstanceTemplate, holder);
            row.Setup(group, true);
            // each row goes where the title stands, which moves the title and the recommended rows down
            if (title) GroupRows::MoveBefore(row.GameObject(), *title);
        }
    }
    UpdateNoGroupsTitle();
    RebuildLayout();
}

void GroupsControllerView::LoadRecommendedGroups(const std::vector<GroupInfoPacket>& groups) {
    // an earlier answer's rows go first, so overlapping loads list each group once
    DestroyRows(false);
    Game::Network::Rest::Services::Authentication::Models::PlayerSchema record;
    // Membership can't be tested without the player's own record, so in that case no recommended
    // row is made and the title is hidden.
    const bool haveRecord = DataHolder::HasInstance() && DataHolder::Instance().GetLoadedData(record);
    // Counts rows made, not groups received: when the player is already in all of three groups it
    // stays 0 and the title is hidden.
    int made = 0;
    auto* holder = myGroupsHolder.Get();
    if (holder && groupInstanceTemplate && haveRecord) {
        for (const auto& group : groups) {
            if (group.HasUser(record.Username)) continue;
            Engine::Instantiate<GroupInstanceView>(groupInstanceTemplate, holder).Setup(group, false);
            ++made;
        }
    }
    if (auto* title = recommendedGroupTitle.Get()) title->SetActive(made > 0);
    UpdateNoGroupsTitle();
    RebuildLayout();
}

// Rows of either kind count. Rows already marked for destruction can still be found under the
// holder after DestroyRows, so they are skipped; otherwise a list that has just been emptied would
// not get its hint.
void GroupsControllerView::UpdateNoGroupsTitle() {
    bool any = false;
    if (auto* holder = myGroupsHolder.Get())
        for (auto* row : holder->GetComponentsInChildren<GroupInstanceView>(true))
            if (!row->GameObject().IsDestroying()) any = true;
    if (auto* o = notJoinedAnyGroupText.Get()) o->SetActive(!any);
}

void GroupsControllerView::RebuildLayout() {
    if (auto* holder = myGroupsHolder.Get())
        if (auto* rect = holder->GetComponent<Engine::RectTransform>()) Engine::Ui::Layout::RebuildNow(*rect);
}
