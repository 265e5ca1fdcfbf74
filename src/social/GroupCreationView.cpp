/*
 * Runs the form for creating or editing a group: name, description, privacy, avatar and the
 * friends to add. Init sets it up for creating and LoadExistingGroup switches it to editing, so
 * Init has to come first. A submit checks the form, takes the cost from the local coins if it
 * creates, and starts SendFlow, which looks up the avatar on the server side and then calls the
 * controller. _creationCost must be known to create, _existingGroup must be set to edit, and
 * _sending blocks a second submit until the flow ends.
 */
#include "social/GroupCreationView.h"
#include "account/ChangeAvatar.h"
#include "account/GroupAvatarView.h"
#include "account/WealthManager.h"
#include "engine/text/Unicode.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "foundation/AudioManager.h"
#include "foundation/Log.h"
#include "social/FriendToggleInstanceView.h"
#include "social/GroupCreationController.h"

namespace {
// A missing field reads as empty text, which makes CanSubmit refuse.
std::string TrimmedText(const Engine::Ref<Engine::Ui::InputField>& field) {
    auto* f = field.Get();
    return f ? Engine::Text::Unicode::Trim(f->Text()) : std::string();
}
} // namespace

void GroupCreationView::Init(GroupCreationController& controller) {
    _controller = Engine::Ref<GroupCreationController>(controller);
    // Gives each button its action and the click sound; a button that is not set is skipped.
    auto bind = [this](const Engine::Ref<Engine::Ui::Button>& ref, void (GroupCreationView::*action)()) {
        auto* btn = ref.Get();
        if (!btn) return;
        btn->OnClick().AddListener(*this, [this, action] { (this->*action)(); });
        btn->OnClick().AddListener(*this, [] { AudioManager::Click(); });
    };
    bind(createBtn, &GroupCreationView::CreateGroupAsync);
    bind(editBtn, &GroupCreationView::UpdateGroupAsync);
    bind(editAvatarBtn, &GroupCreationView::OpenAvatarCustomize);
    if (auto* f = nameField.Get()) f->SetCharacterLimit(NAME_LIMIT);
    if (auto* f = descriptionField.Get()) f->SetCharacterLimit(DESCRIPTION_LIMIT);
    if (auto* o = friendsToAddHolder.Get()) o->SetActive(true);
    // With no existing group the panel creates. The cost text stays blank until SetCreationCost is
    // called.
    _existingGroup.reset();
    if (auto* t = creationCostText.Get()) t->SetText("");
    if (auto* t = isPrivateToggle.Get()) t->SetIsOn(false);
    if (auto* b = createBtn.Get()) b->GameObject().SetActive(true);
    if (auto* b = editBtn.Get()) b->GameObject().SetActive(false);
    DestroyFriendsInstances();
}

// A name or description of spaces only is trimmed to nothing and does not count.
bool GroupCreationView::CanSubmit() const {
    return !TrimmedText(nameField).empty() && !TrimmedText(descriptionField).empty();
}

// Checked every frame, so the buttons follow the typing without listeners on the fields. Creating
// also waits for the cost; editing does not.
void GroupCreationView::Update() {
    const bool ok = CanSubmit();
    if (auto* b = createBtn.Get()) b->SetInteractable(ok && _creationCost.has_value());
    if (auto* b = editBtn.Get()) b->SetInteractable(ok);
}

void GroupCreationView::OnDestroy() {
    // The subscription lives on the avatar picker, a separate object that can outlast this panel.
    StopAvatarSubscription();
}

void GroupCreationView::LoadExistingGroup(const GroupInfoPacket& group) {
    _existingGroup = group;
    if (auto* f = nameField.Get()) f->SetText(group.Name);
    if (auto* f = descriptionField.Get()) f->SetText(group.Description);
    if (auto* a = avatar.Get()) {
        if (group.Avatar)
            a->Setup(*group.Avatar);
        else
            a->Setup(AvatarItemRef{});
    }
    if (auto* t = isPrivateToggle.Get()) t->SetIsOn(group.IsPrivate);
    if (auto* b = editBtn.Get()) b->GameObject().SetActive(true);
    if (auto* b = createBtn.Get()) b->GameObject().SetActive(false);
}

void GroupCreationView::SetAvatar(const Game::Network::Rest::Services::Assets::Models::AssetPacket& asset) {
    if (auto* a = avatar.Get()) a->Setup(asset);
}

// Any value makes creating possible, including 0, because the checks ask whether a cost is known
// and not whether it is positive.
void GroupCreationView::SetCreationCost(int32_t cost) {
    _creationCost = cost;
    if (auto* t = creationCostText.Get()) t->SetText(WealthManager::GetCoinCostEmojied(cost));
}

void GroupCreationView::DestroyFriendsInstances() {
    if (auto* holder = friendsToAddHolder.Get())
        for (auto* row : holder->GetComponentsInChildren<FriendToggleInstanceView>(true))
            Engine::Destroy(row->GameObject());
    // The references go together with the rows, so ChosenUsers starts from an empty list.
    _currentFriendInstances.clear();
}

// Adds to the rows already there; the controller calls DestroyFriendsInstances first. Members are
// recognised by user name, so _existingGroup must be set before this runs.
void GroupCreationView::LoadFriends(const std::vector<FriendRequestPacket>& friends) {
    auto* holder = friendsToAddHolder.Get();
    if (!holder || !friendToggleInstanceTemplate) return;
    for (const auto& record : friends) {
        const auto& party = record.GetFriendUser();
        // members of the edited group are not offered again
        if (_existingGroup && _existingGroup->HasUser(party.Username)) continue;
        auto& row = Engine::Instantiate<FriendToggleInstanceView>(friendToggleInstanceTemplate, holder);
        row.Setup(party);
        _currentFriendInstances.emplace_back(row);
    }
}

void GroupCreationView::OpenAvatarCustomize() {
    if (!ChangeAvatar::HasInstance()) return;
    auto& picker = ChangeAvatar::Instance();
    // Ends an earlier subscription first; otherwise opening the picker twice would leave the first
    // one behind with no handle to remove it.
    StopAvatarSubscription();
    _avatarSubscription = picker.OnSelectAvatar.Add(*this, [this](AvatarItemRef item) { OnChangeAvatar(item); });
    auto* shown = avatar.Get();
    // Comparing the picker's view before and after Show tells whether a new one was opened. Only
    // then is the close action added, so a view that was already open does not collect a second
    // one.
    auto* before = picker.View();
    picker.Show(true, shown ? shown->CurrentAvatar : nullptr);
    // closing the picker any other way ends the subscription too
    if (auto* popup = picker.View() != before ? picker.GetBase() : nullptr) {
        Engine::Ref<GroupCreationView> self(*this);
        popup->AddActionsOnClose([self] {
            if (auto* v = self.Get()) v->StopAvatarSubscription();
        });
    }
}

void GroupCreationView::StopAvatarSubscription() {
    if (_avatarSubscription && ChangeAvatar::HasInstance())
        ChangeAvatar::Instance().OnSelectAvatar.Remove(_avatarSubscription);
    // Clearing the handle makes further calls harmless, which matters because selecting an avatar
    // and closing the picker both end up here.
    _avatarSubscription = {};
}

void GroupCreationView::OnChangeAvatar(AvatarItemRef item) {
    // Unsubscribes before closing the picker, whose close action calls the same method again and
    // then finds nothing to remove.
    StopAvatarSubscription();
    if (ChangeAvatar::HasInstance()) ChangeAvatar::Instance().Close();
    Engine::StartFlow(*this, ChangeAvatarFlow(std::move(item)));
}

Engine::Task<> GroupCreationView::ChangeAvatarFlow(AvatarItemRef item) {
    auto assetTask = AvatarsSO::GetGroupAvatarServerResponse(item);
    auto asset = co_await assetTask;
    // Without an answer the avatar shown stays as it was.
    if (asset) SetAvatar(*asset);
}

// Both submit methods call this before the server's avatar id is known; SendFlow puts the real id
// into the packet later.
Game::Network::Rest::Services::Group::Models::CreateGroupPacket
GroupCreationView::BuildPacket(const std::string& avatarId) const {
    Game::Network::Rest::Services::Group::Models::CreateGroupPacket packet;
    packet.Name = TrimmedText(nameField);
    packet.Description = TrimmedText(descriptionField);
    packet.Avatar = avatarId;
    auto* toggle = isPrivateToggle.Get();
    // Without a toggle the group is not private.
    packet.IsPrivate = toggle && toggle->IsOn();
    return packet;
}

// Returns copies of the users, so the list stays usable after the panel and its rows are gone.
std::vector<GroupCreationView::FriendRequestPacket::User> GroupCreationView::ChosenUsers() const {
    std::vector<FriendRequestPacket::User> users;
    for (const auto& ref : _currentFriendInstances)
        if (auto* row = ref.Get(); row && row->IsToggled()) users.push_back(row->GetUser());
    return users;
}

void GroupCreationView::CreateGroupAsync() {
    auto* controller = _controller.Get();
    // one creation per panel at a time, and none while the controller is busy or no cost is known
    if (_sending || !controller || controller->IsPending() || !_creationCost || !CanSubmit()) return;
    if (!WealthManager::HasInstance()) return;
    auto& wallet = WealthManager::Instance();
    // Every refusal comes before the charge. With a cost of 100, 80 coins end here untouched,
    // while 250 go on to be reduced by 100.
    if (!wallet.HasEnoughCoins(*_creationCost)) return;
    wallet.DecreaseCoins(*_creationCost);
    _sending = true;
    auto* shown = avatar.Get();
    // the controller owns the flow: a panel closed meanwhile still gets the charge undone on a failure
    Engine::StartFlow(*controller, SendFlow(Engine::Ref<GroupCreationView>(*this), _controller, true, std::nullopt,
                                            BuildPacket(""), ChosenUsers(), shown ? shown->CurrentAvatar : nullptr));
}

// Nothing is charged for an edit. Whether the controller is busy is tested only in SendFlow, after
// the avatar has been looked up.
void GroupCreationView::UpdateGroupAsync() {
    auto* controller = _controller.Get();
    if (_sending || !controller || !_existingGroup || !CanSubmit()) return;
    _sending = true;
    auto* shown = avatar.Get();
    Engine::StartFlow(*controller, SendFlow(Engine::Ref<GroupCreationView>(*this), _controller, false,
                                            _existingGroup->Id, BuildPacket(""), ChosenUsers(),
                                            shown ? shown->CurrentAvatar : nullptr));
}

// The form's contents arrive as copies, and the panel is reached only through self, because it can
// be closed during either wait.
Engine::Task<> GroupCreationView::SendFlow(Engine::Ref<GroupCreationView> self,
                                           Engine::Ref<GroupCreationController> controller, bool creating,
                                           std::optional<std::string> groupId,
                                           Game::Network::Rest::Services::Group::Models::CreateGroupPacket packet,
                                           std::vector<FriendRequestPacket::User> users, AvatarItemRef shownAvatar) {
    // Reloads the balance instead of adding the cost back, so the local coins end up at the
    // server's figure.
    auto refund = [creating] {
        if (creating && WealthManager::HasInstance()) WealthManager::Instance().UpdateWealth();
    };
    auto assetTask = AvatarsSO::GetGroupAvatarServerResponse(shownAvatar);
    auto asset = co_await assetTask;
    auto* c = controller.Get();
    // The controller is checked again because another run may have begun during the wait.
    // CreateGroup would then return a finished task without sending anything, and the coins taken
    // would not be restored.
    if (!asset || asset->Id.empty() || !c || c->IsPending()) {
        // nothing is sent without an avatar or while another run holds the controller
        Logger::Log::Warning("GroupCreationView:: SendFlow:: the group was not sent");
        refund();
        if (auto* v = self.Get()) v->_sending = false;
        co_return;
    }
    packet.Avatar = asset->Id;
    // From here on the controller deals with a failed creation and reloads the balance itself, so
    // refund is not called again.
    auto sent = creating ? c->CreateGroup(std::move(packet), std::move(users))
                         : c->UpdateGroup(*groupId, std::move(packet), std::move(users));
    co_await sent;
    // After a refusal the panel is still open and can submit again; after a success it has usually
    // been closed and self may be empty.
    if (auto* v = self.Get()) v->_sending = false;
}
