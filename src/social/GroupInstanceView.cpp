/*
 * Places rows among siblings of which some may already be on their way out, and fills one row of
 * the groups list. The GroupRows functions count live siblings and turn that place into a raw
 * index at the end. Setup finds the row's button and the scene's GroupsController, shows the group
 * and binds the click action chosen by isJoined; it adds listeners without removing older ones, so
 * it is to be called once for a row.
 */
#include "social/GroupInstanceView.h"
#include "account/GroupAvatarView.h"
#include "engine/core/Scenes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundation/AudioManager.h"
#include "social/GroupInfoController.h"
#include "social/GroupsController.h"

void GroupRows::MoveToLiveIndex(Engine::SceneObject& object, int index) {
    auto* parent = object.Parent();
    if (!parent) return;
    int live = 0;
    int raw = 0;
    for (const auto& child : parent->Children()) {
        if (child.get() == &object) continue;
        if (!child->IsDestroying()) {
            if (live == index) break;
            ++live;
        }
        // Counts the other siblings passed, dying ones too: for A, X (dying), B and index 1 the
        // loop stops at B with raw 2, giving A, X, object, B.
        ++raw;
    }
    object.SetSiblingIndex(raw);
}

int GroupRows::LiveIndex(const Engine::SceneObject& object) {
    auto* parent = object.Parent();
    if (!parent) return -1;
    int live = 0;
    for (const auto& child : parent->Children()) {
        if (child.get() == &object) return live;
        if (!child->IsDestroying()) ++live;
    }
    return -1;
}

void GroupRows::MoveBefore(Engine::SceneObject& object, const Engine::SceneObject& anchor) {
    // In T, A, B, moving T before B has from 0 and to 2, so it asks for place 1 and gives A, T, B.
    const int from = LiveIndex(object);
    const int to = LiveIndex(anchor);
    if (from < 0 || to < 0) return;
    // the anchor's place among the others is one less when the object stands before it now
    MoveToLiveIndex(object, from < to ? to - 1 : to);
}

void GroupInstanceView::Setup(const GroupInfoPacket& packet, bool isJoined) {
    _btn = Engine::Ref<Engine::Ui::Button>(GetComponent<Engine::Ui::Button>());
    _controller = Engine::Ref<GroupsController>(Engine::Scenes::FindFirst<GroupsController>());
    _groupId = packet.Id;
    _isJoined = isJoined;
    if (auto* t = groupName.Get()) t->SetPlainText(packet.Name);
    if (auto* t = description.Get()) t->SetPlainText(packet.Description);
    if (auto* a = avatarView.Get()) {
        if (packet.Avatar)
            a->Setup(*packet.Avatar);
        else
            a->Setup(AvatarItemRef{});
    }
    auto* btn = _btn.Get();
    // A row without a Button component still shows its texts and picture, but gets no click
    // action.
    if (!btn) return;
    btn->OnClick().AddListener(*this, [] { AudioManager::Click(); });
    Engine::Ref<GroupsController> controller = _controller;
    const std::string id = packet.Id;
    if (isJoined)
        btn->OnClick().AddListener(*this, [controller, id] {
            if (auto* c = controller.Get()) c->OpenGroupMain(id);
        });
    else
        btn->OnClick().AddListener(*this, [controller, id] {
            if (auto* c = controller.Get()) c->OpenGroupInfo(id);
        });
}
