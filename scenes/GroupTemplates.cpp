/*
 * Builds the group screens: a list row, the chat popup, the info popup and the popup for creating
 * or editing a group, plus the groups list on the social tab. RegisterGroupTemplates hands the
 * four builders to the template registry under fixed names, and BuildGroupsScreen asks for the
 * same names when it sets up the controllers, so the names in both must agree. Each builder adds a
 * view component to its root and points the view's fields at the widgets it creates. The
 * controllers live on objects of their own, and selecting the social tab makes GroupsController
 * refresh the lists.
 */
#include "scenes/GroupTemplates.h"
#include "account/GroupAvatarView.h"
#include "engine/core/Scenes.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "foundation/BasePopup.h"
#include "foundation/TabManager.h"
#include "scenes/ChatTemplates.h"
#include "scenes/Widgets.h"
#include "social/GroupCreationController.h"
#include "social/GroupCreationView.h"
#include "social/GroupInfoController.h"
#include "social/GroupInfoView.h"
#include "social/GroupInstanceView.h"
#include "social/GroupMainController.h"
#include "social/GroupMainView.h"
#include "social/GroupsController.h"
#include "social/GroupsControllerView.h"

namespace Builders {

using Engine::Ref;
using Engine::SceneObject;
namespace W = Widgets;

namespace {

// Creates the avatar as a child of the given parent and returns a reference to its view, which the
// calling builder stores in its own view.
Ref<GroupAvatarView> BuildGroupAvatar(SceneObject* parent) {
    auto& root = SceneObject::CreateUi("avatarView", parent);
    auto& view = root.AddComponent<GroupAvatarView>();
    view.avatar = W::Picture(&root, "avatar");
    return Ref<GroupAvatarView>(view);
}

// A popup's root with its close button.
SceneObject& PopupRoot(SceneObject* parent, const char* name) {
    auto& root = SceneObject::CreateUi(name, parent);
    // The layout stacks children in the order they are created, so the close button stands above
    // whatever the calling builder adds afterwards.
    root.AddComponent<Engine::Ui::VerticalLayoutGroup>();
    auto& popup = root.AddComponent<BasePopup>();
    popup.isClosable = true;
    popup.closeBtns.push_back({W::LocalButton(&root, "closeBtn", "Shared", "CLOSE"), false});
    return root;
}

// The row's name labels its own button, so a tap on the group's name opens it.
SceneObject& BuildGroupInstance(SceneObject* parent) {
    auto& root = SceneObject::CreateUi("GroupInstance", parent);
    root.AddComponent<Engine::Ui::HorizontalLayoutGroup>().SetSpacing(8); // our choice
    // The button is on the row's root, so the row as a whole is the thing to tap.
    root.AddComponent<Engine::Ui::Button>();
    auto& view = root.AddComponent<GroupInstanceView>();
    // The order of creation is the order in the row: name, avatar, description.
    view.groupName = W::PlainText(&root, "groupName");
    view.avatarView = BuildGroupAvatar(&root);
    view.description = W::PlainText(&root, "description");
    return root;
}

// Builds the group's chat popup from top to bottom: header, options, messages, loading line,
// footer with the input, and the friendly games.
SceneObject& BuildGroupMainView(SceneObject* parent) {
    auto& root = PopupRoot(parent, "GroupMainView");
    auto& view = root.AddComponent<GroupMainView>();

    auto& header = W::Panel(&root, "header");
    header.AddComponent<Engine::Ui::HorizontalLayoutGroup>();
    // The dots stand in until the view sets the group's name; the info popup does the same for its
    // name and description.
    view.groupName = W::PlainText(&header, "groupName", "...");
    view.openOptionsBtn = W::LocalButton(&header, "openOptionsBtn", "Friends_UI", "OPTIONS");

    // The button that opens the options is in the header and the one that closes them is in here,
    // so each can be reached in the state where it is needed.
    auto& options = W::Panel(&root, "optionsPanel");
    options.AddComponent<Engine::Ui::VerticalLayoutGroup>();
    view.optionsPanel = Ref<SceneObject>(options);
    view.showInfoBtn = W::LocalButton(&options, "showInfoBtn", "Group_UI", "GROUP_INFO");
    view.leaveGroupBtn = W::LocalButton(&options, "leaveGroupBtn", "Group_UI", "LEAVE_GROUP");
    view.closeOptionsBtn = W::LocalButton(&options, "closeOptionsBtn", "Shared", "CLOSE");
    options.SetActive(false);

    auto& rows = W::Panel(&root, "chatsHolder");
    rows.AddComponent<Engine::Ui::VerticalLayoutGroup>();
    view.chatsHolder = Ref<SceneObject>(rows);
    // Left active, so the popup starts with its loading line showing until something hides it.
    view.loadingPanel = Ref<SceneObject>(W::LocalText(&root, "loadingPanel", "Shared", "LOADING").GameObject());

    auto& footer = W::Panel(&root, "footer");
    footer.AddComponent<Engine::Ui::HorizontalLayoutGroup>();
    // Kept in a local because both the view and the friendly games section below need the same
    // input field.
    auto& input = W::Input(&footer, "chatText", "Friends_UI", "CHAT_PLACEHOLDER");
    view.chatText = input;
    view.sendMessageBtn = W::LocalButton(&footer, "sendMessageBtn", "Friends_UI", "SEND");

    BuildFriendlyGames(root, input, true);

    // Each kind of chat row has its own template, with separate ones for the player's own messages
    // and invitations and for those of others. A new kind of row needs a field and a lookup here
    // too.
    view.myMessageTemplate = Engine::Templates::Get("MyMessageInstance");
    view.othersMessageTemplate = Engine::Templates::Get("OthersMessageInstance");
    view.systemMessageTemplate = Engine::Templates::Get("SystemMessage");
    view.notSupportedMessageTemplate = Engine::Templates::Get("NotSupportedMessage");
    view.myInviteToMatchTemplate = Engine::Templates::Get("MyInviteToMatch");
    view.othersInviteToMatchTemplate = Engine::Templates::Get("OthersInviteToMatch");
    return root;
}

// Builds the popup that describes one group and lists its members, with friends who can be invited
// below them.
SceneObject& BuildGroupInfoView(SceneObject* parent) {
    auto& root = PopupRoot(parent, "GroupInfoView");
    auto& view = root.AddComponent<GroupInfoView>();
    auto& header = W::Panel(&root, "header");
    header.AddComponent<Engine::Ui::HorizontalLayoutGroup>();
    view.avatar = BuildGroupAvatar(&header);
    view.nameText = W::PlainText(&header, "nameText", "...");
    view.openOptionsBtn = W::LocalButton(&header, "openOptionsBtn", "Friends_UI", "OPTIONS");
    view.descriptionText = W::PlainText(&root, "descriptionText", "...");
    // Join and options buttons are both created active; this builder does not know whether the
    // player is a member, so showing the right ones is left to later code.
    view.joinBtn = W::LocalButton(&root, "joinBtn", "Group_UI", "JOIN_GROUP");

    auto& options = W::Panel(&root, "optionsPanel");
    options.AddComponent<Engine::Ui::VerticalLayoutGroup>();
    view.optionsPanel = Ref<SceneObject>(options);
    view.editInfoBtn = W::LocalButton(&options, "editInfoBtn", "Group_UI", "EDIT_GROUP");
    view.closeOptionsBtn = W::LocalButton(&options, "closeOptionsBtn", "Shared", "CLOSE");
    options.SetActive(false);

    view.loadingPanel = Ref<SceneObject>(W::LocalText(&root, "loadingPanel", "Shared", "LOADING").GameObject());
    // One holder takes the spacer, both titles and the user rows, so clearing all its children
    // would delete the titles as well.
    auto& users = W::Panel(&root, "usersHolder");
    users.AddComponent<Engine::Ui::VerticalLayoutGroup>();
    view.usersHolder = Ref<SceneObject>(users);
    // our choice of what stands first in the holder: a spacer line
    W::PlainText(&users, "usersTop");
    // The holder starts as spacer 0, members title 1, invitable title 2. A row that is simply
    // appended lands below both titles, so member rows have to be inserted by index: three of them
    // after the members title take 2 to 4 and push the invitable title to 5.
    view.membersTitle = Ref<SceneObject>(W::LocalText(&users, "membersTitle", "Group_UI", "MEMBERS_TITLE").GameObject());
    view.invitableMembersTitle =
        Ref<SceneObject>(W::LocalText(&users, "invitableMembersTitle", "Group_UI", "INVITABLE_TITLE").GameObject());
    // Hidden at first, so no heading stands over an empty list when there is nobody to invite.
    view.invitableMembersTitle->SetActive(false);
    // Members and invitable friends use different rows, hence two templates for one holder.
    view.friendInstanceTemplate = Engine::Templates::Get("FriendInstance");
    view.friendInviteInstanceTemplate = Engine::Templates::Get("FriendInviteInstance");
    return root;
}

// One popup serves both creating and editing a group, so it holds the widgets for both uses.
SceneObject& BuildGroupCreationView(SceneObject* parent) {
    auto& root = PopupRoot(parent, "GroupCreationView");
    auto& view = root.AddComponent<GroupCreationView>();
    W::LocalText(&root, "title", "Group_UI", "CREATE_GROUP_TITLE");
    auto& avatarRow = W::Panel(&root, "avatarRow");
    avatarRow.AddComponent<Engine::Ui::HorizontalLayoutGroup>();
    view.avatar = BuildGroupAvatar(&avatarRow);
    view.editAvatarBtn = W::LocalButton(&avatarRow, "editAvatarBtn", "Group_UI", "CHANGE_AVATAR");
    view.nameField = W::Input(&root, "nameField", "Group_UI", "NAME_PLACEHOLDER");
    view.descriptionField = W::Input(&root, "descriptionField", "Group_UI", "DESCRIPTION_PLACEHOLDER");
    view.isPrivateToggle = W::LocalToggle(&root, "isPrivateToggle", "Group_UI", "PRIVATE_GROUP");
    // This heading, like the title at the top, is a fixed localised label that the view keeps no
    // reference to.
    W::LocalText(&root, "friendsTitle", "Group_UI", "INVITE_FRIENDS_TITLE");
    auto& friends = W::Panel(&root, "friendsToAddHolder");
    friends.AddComponent<Engine::Ui::VerticalLayoutGroup>();
    // Filled at run time with one toggle row per friend, made from the template below.
    view.friendsToAddHolder = Ref<SceneObject>(friends);
    view.friendToggleInstanceTemplate = Engine::Templates::Get("FriendToggleInstance");
    auto& footer = W::Panel(&root, "footer");
    footer.AddComponent<Engine::Ui::HorizontalLayoutGroup>();
    // Plain text without a localisation key, since the cost is set at run time.
    view.creationCostText = W::PlainText(&footer, "creationCostText");
    // Create and save buttons stand side by side and both start active, so the one that does not
    // fit the current use has to be hidden later.
    view.createBtn = W::LocalButton(&footer, "createBtn", "Group_UI", "CREATE");
    view.editBtn = W::LocalButton(&footer, "editBtn", "Group_UI", "SAVE");
    return root;
}

} // namespace

// The builders are passed on as functions and not called here. The template lookups inside them
// run only when a builder runs, so the row templates they name need not be registered before this
// call.
void RegisterGroupTemplates() {
    Engine::Templates::Register("GroupInstance", BuildGroupInstance);
    Engine::Templates::Register("GroupMainView", BuildGroupMainView);
    Engine::Templates::Register("GroupInfoView", BuildGroupInfoView);
    Engine::Templates::Register("GroupCreationView", BuildGroupCreationView);
}

// Creates the controllers first, then the list under the social tab, and last the link between
// them. The tab must already be below its TabManager, with the tabs filled in, for that link to be
// made.
void BuildGroupsScreen(SceneObject& socialTab) {
    // Fields are assigned after AddComponent returns, so nothing that runs while a component is
    // being added can rely on them. The same holds for the other controllers.
    auto& main = SceneObject::Create("GroupMainController").AddComponent<GroupMainController>();
    main.viewTemplate = Engine::Templates::Get("GroupMainView");
    auto& creation = SceneObject::Create("GroupCreationController").AddComponent<GroupCreationController>();
    creation.viewTemplate = Engine::Templates::Get("GroupCreationView");
    creation.infoPopup = Engine::Templates::Get("InfoPopup");
    auto& info = SceneObject::Create("GroupInfoController").AddComponent<GroupInfoController>();
    info.viewTemplate = Engine::Templates::Get("GroupInfoView");
    info.infoPopup = Engine::Templates::Get("InfoPopup");
    info.reloadDelay = 5.0f;

    // The controller sits at the root, active from the menu's start, so that a group chat saved by a
    // friendly match reopens at once; its list stands on the social tab.
    auto& controllerObject = SceneObject::Create("GroupsController");
    auto& controller = controllerObject.AddComponent<GroupsController>();
    // The three popup controllers are built before this one because it needs references to all of
    // them.
    controller.groupMain = Ref<GroupMainController>(main);
    controller.groupCreation = Ref<GroupCreationController>(creation);
    controller.groupInfo = Ref<GroupInfoController>(info);
    controller.confirmPopup = Engine::Templates::Get("ConfirmPopup");
    controller.infoPopup = Engine::Templates::Get("InfoPopup");
    // The view shares the controller's object although its widgets hang under the social tab, so
    // hiding the tab does not deactivate the view.
    auto& view = controllerObject.AddComponent<GroupsControllerView>();

    auto& screen = W::Panel(&socialTab, "GroupsScreen");
    screen.AddComponent<Engine::Ui::VerticalLayoutGroup>();
    W::LocalText(&screen, "groupsTitle", "Group_UI", "GROUPS_TITLE");
    view.createGroupBtn = W::LocalButton(&screen, "createGroupBtn", "Group_UI", "CREATE_GROUP");
    view.loadingPanel = Ref<SceneObject>(W::LocalText(&screen, "loadingPanel", "Shared", "LOADING").GameObject());
    // Hidden from the start, unlike the loading lines in the popups.
    view.loadingPanel->SetActive(false);
    view.notJoinedAnyGroupText =
        Ref<SceneObject>(W::LocalText(&screen, "notJoinedAnyGroupText", "Group_UI", "NO_GROUPS").GameObject());
    // Also hidden at first, so the player is not told of having no groups before the list is
    // known.
    view.notJoinedAnyGroupText->SetActive(false);
    auto& holder = W::Panel(&screen, "myGroupsHolder");
    holder.AddComponent<Engine::Ui::VerticalLayoutGroup>();
    view.myGroupsHolder = Ref<SceneObject>(holder);
    // The title is the first child of the holder that also takes the player's own groups. Own rows
    // therefore have to be inserted before it: two of them move the title from index 0 to 2, and
    // recommended rows can follow it.
    view.recommendedGroupTitle =
        Ref<SceneObject>(W::LocalText(&holder, "recommendedGroupTitle", "Group_UI", "RECOMMENDED_TITLE").GameObject());
    view.recommendedGroupTitle->SetActive(false);
    view.groupInstanceTemplate = Engine::Templates::Get("GroupInstance");

    // our choice of the control that loads the lists: selecting the social tab
    auto* tabs = socialTab.GetComponentInParent<TabManager>();
    // Without a TabManager above the tab the screen is still complete, but selecting the tab will
    // not refresh it.
    if (!tabs) return;
    Ref<GroupsController> ref(controller);
    // Taken by reference, so the listener is added to the manager's own tab entry and not to a
    // copy.
    for (auto& tab : tabs->tabs) {
        // Compares the panel object itself, not its name. The loop does not stop at a match, so
        // each tab that shows this panel gets the listener.
        if (!tab.Panel.IsSameAs(&socialTab)) continue;
        // The lists are refreshed on every selection of the tab; the checked reference makes this
        // a no-op once the controller is gone.
        tab.OnSelect.AddPersistentListener([ref] {
            if (auto* c = ref.Get()) c->RefreshGroups();
        });
    }
}

} // namespace Builders
