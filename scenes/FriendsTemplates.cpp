/*
 * Builds the objects of the friends feature in code: the row layouts, the request-by-name popup
 * and the screen that lists the rows. Each row or popup builder creates a root, adds its view
 * component and stores references to the child controls in that view's fields, so this code wires
 * parts together while the views and FriendsController act on them. The builders are registered
 * under names, and BuildFriendsScreen asks for the same names when it fills the view's template
 * fields. Its last step ties the controller to the social tab, so selecting and leaving the tab
 * drive refreshing and updates.
 */
#include "scenes/FriendsTemplates.h"
#include "account/IAvatarView.h"
#include "account/LevelText.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scenes.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "foundation/BasePopup.h"
#include "foundation/TabManager.h"
#include "scenes/AccountTemplates.h"
#include "scenes/Widgets.h"
#include "social/AddFriendButtonUI.h"
#include "social/FriendInstanceView.h"
#include "social/FriendInviteInstanceView.h"
#include "social/FriendRequestInstanceView.h"
#include "social/FriendToggleInstanceView.h"
#include "social/FriendsController.h"
#include "social/FriendsControllerView.h"
#include "social/RequestToUserView.h"

namespace Builders {

using Engine::Ref;
using Engine::SceneObject;
namespace W = Widgets;

namespace {

// A row's common part: the user name first (so it labels the row's own button), then the avatar and, when
// asked, the level.
struct PlayerRow {
    // A plain reference to the object just created, so the struct serves as a short-lived bundle:
    // a builder copies the Refs into its view, hangs more controls on root and returns root.
    SceneObject& root;
    Ref<Engine::Ui::Text> name;
    Ref<IAvatarView> avatar;
    // Stays an empty Ref when the row is built without a level, as in BuildFriendToggleInstance.
    Ref<LevelText> level;
};
// Creation order sets child order, and with it the order in the horizontal layout: name, avatar,
// then level. Controls that a caller adds to root afterwards land to the right of these.
PlayerRow BuildPlayerRow(SceneObject* parent, const char* name, bool withLevel) {
    auto& root = SceneObject::CreateUi(name, parent);
    root.AddComponent<Engine::Ui::HorizontalLayoutGroup>().SetSpacing(8); // our choice
    root.AddComponent<Engine::Ui::Button>(); // the row's own button
    Ref<Engine::Ui::Text> username = W::PlainText(&root, "usernameText");
    auto& avatarView = BuildAvatarView(&root, "avatarView");
    Ref<LevelText> level;
    // BuildLevelText hands back the scene object, so the LevelText component is looked up on it.
    // The avatar below is fetched the same way, through its IAvatarView interface.
    if (withLevel) level = Ref<LevelText>(BuildLevelText(&root, "level").GetComponent<LevelText>());
    return {root, username, Ref<IAvatarView>(avatarView.GetComponent<IAvatarView>()), level};
}

// The fullest row: the common part, an owner label and a nested panel with the profile, kick and
// close buttons. The three buttons are children of optionsPanel rather than of the row, so showing
// or hiding that one object handles them together.
SceneObject& BuildFriendInstance(SceneObject* parent) {
    auto row = BuildPlayerRow(parent, "FriendInstance", true);
    auto& view = row.root.AddComponent<FriendInstanceView>();
    view.usernameText = row.name;
    view.avatar = row.avatar;
    view.level = row.level;
    // The view field holds the whole object and not its Text, so the label can be switched on and
    // off as a unit.
    view.adminText = Ref<SceneObject>(W::LocalText(&row.root, "adminText", "Friends_UI", "GROUP_OWNER").GameObject());
    auto& options = W::Panel(&row.root, "optionsPanel");
    options.AddComponent<Engine::Ui::HorizontalLayoutGroup>();
    view.optionsPanel = Ref<SceneObject>(options);
    view.openProfileBtn = W::LocalButton(&options, "openProfileBtn", "Friends_UI", "SHOW_PROFILE");
    view.kickBtn = W::LocalButton(&options, "kickBtn", "Friends_UI", "KICK");
    view.closeBtn = W::LocalButton(&options, "closeBtn", "Shared", "CLOSE");
    // The options start closed. The view keeps its reference to the inactive panel and can
    // activate it later.
    options.SetActive(false);
    return row.root;
}

// Takes the common part with a level and adds a single invite button. The level goes into
// levelText here, whereas FriendInstanceView calls its field level.
SceneObject& BuildFriendInviteInstance(SceneObject* parent) {
    auto row = BuildPlayerRow(parent, "FriendInviteInstance", true);
    auto& view = row.root.AddComponent<FriendInviteInstanceView>();
    view.usernameText = row.name;
    view.avatar = row.avatar;
    view.levelText = row.level;
    view.inviteBtn = W::LocalButton(&row.root, "inviteBtn", "Friends_UI", "INVITE");
    return row.root;
}

// Lays out name, avatar and level by itself instead of calling BuildPlayerRow, because that helper
// also puts a Button on the root. Here the root has no button of its own, and the row is answered
// through accept and reject alone.
SceneObject& BuildFriendRequestInstance(SceneObject* parent) {
    auto& root = SceneObject::CreateUi("FriendRequestInstance", parent);
    root.AddComponent<Engine::Ui::HorizontalLayoutGroup>().SetSpacing(8); // our choice
    auto& view = root.AddComponent<FriendRequestInstanceView>();
    view.usernameText = W::PlainText(&root, "usernameText");
    view.avatar = Ref<IAvatarView>(BuildAvatarView(&root, "avatarView").GetComponent<IAvatarView>());
    view.levelText = Ref<LevelText>(BuildLevelText(&root, "level").GetComponent<LevelText>());
    view.acceptBtn = W::LocalButton(&root, "acceptBtn", "Friends_UI", "ACCEPT");
    view.rejectBtn = W::LocalButton(&root, "rejectBtn", "Friends_UI", "REJECT");
    return root;
}

// Passes false for the level, so row.level is empty and is not handed to the view. The choice is
// made with a toggle, labelled with the same INVITE text as the invite row's button.
SceneObject& BuildFriendToggleInstance(SceneObject* parent) {
    auto row = BuildPlayerRow(parent, "FriendToggleInstance", false);
    auto& view = row.root.AddComponent<FriendToggleInstanceView>();
    view.usernameText = row.name;
    view.avatar = row.avatar;
    view.toggle = W::LocalToggle(&row.root, "toggle", "Friends_UI", "INVITE");
    return row.root;
}

SceneObject& BuildRequestToUserView(SceneObject* parent) {
    auto& root = SceneObject::CreateUi("RequestToUserView", parent);
    root.AddComponent<Engine::Ui::VerticalLayoutGroup>();
    // BasePopup and RequestToUserView sit on the same root: the first handles closing, the second
    // the field, the result text and the submit button.
    auto& popup = root.AddComponent<BasePopup>();
    popup.isClosable = true;
    auto& view = root.AddComponent<RequestToUserView>();
    W::LocalText(&root, "title", "Friends_UI", "REQUEST_BY_NAME");
    view.idField = W::Input(&root, "idField", "Friends_UI", "USERNAME_PLACEHOLDER");
    view.resultText = W::PlainText(&root, "resultText");
    auto& buttons = W::Panel(&root, "buttons");
    buttons.AddComponent<Engine::Ui::HorizontalLayoutGroup>();
    view.submitBtn = W::LocalButton(&buttons, "submitBtn", "Friends_UI", "SEND_REQUEST");
    // Kept as a reference because the button is used twice: the view gets it as cancelBtn, and the
    // popup gets it in its list of close buttons.
    auto& cancel = W::LocalButton(&buttons, "cancelBtn", "Shared", "CANCEL");
    view.cancelBtn = cancel;
    // our choice: the cancel button closes the popup, as its template's close button
    popup.closeBtns.push_back({cancel, false});
    // our choice of colours: green for success, red for failure
    view.successColor = Engine::Color{0.25f, 0.75f, 0.35f, 1};
    view.failureColor = Engine::Color{0.90f, 0.20f, 0.20f, 1};
    return root;
}

// A titled list: the panel with its title and the holder of its rows.
SceneObject& BuildList(SceneObject& parent, const char* panelName, const char* holderName, const char* titleKey,
                       Ref<SceneObject>& panelField, Ref<SceneObject>& holderField) {
    // Fills the caller's two fields through the reference parameters: panelField gets the outer
    // object with the title, holderField the inner one that takes the rows. Rows belong in the
    // holder, so clearing them leaves the title alone. For example, the "friendsPanel" call yields
    // friendsPanel > title, friendsHolder.
    auto& panel = W::Panel(&parent, panelName);
    panel.AddComponent<Engine::Ui::VerticalLayoutGroup>();
    W::LocalText(&panel, "title", "Friends_UI", titleKey);
    auto& holder = W::Panel(&panel, holderName);
    holder.AddComponent<Engine::Ui::VerticalLayoutGroup>();
    panelField = Ref<SceneObject>(panel);
    holderField = Ref<SceneObject>(holder);
    // The list starts hidden, title and holder together, until its panel is activated.
    panel.SetActive(false);
    return panel;
}

} // namespace

// These names are the lookup keys used by BuildFriendsScreen, so a renamed key has to change in
// both places.
void RegisterFriendsTemplates() {
    Engine::Templates::Register("FriendInstance", BuildFriendInstance);
    Engine::Templates::Register("FriendInviteInstance", BuildFriendInviteInstance);
    Engine::Templates::Register("FriendRequestInstance", BuildFriendRequestInstance);
    Engine::Templates::Register("FriendToggleInstance", BuildFriendToggleInstance);
    Engine::Templates::Register("RequestToUserView", BuildRequestToUserView);
}

// Adds a new screen under the tab and new listeners to the tab on each call, so it should run once
// per social tab.
void BuildFriendsScreen(SceneObject& socialTab) {
    auto& screen = W::Panel(&socialTab, "FriendsScreen");
    screen.AddComponent<Engine::Ui::VerticalLayoutGroup>();
    auto& controller = screen.AddComponent<FriendsController>();
    controller.requestSentPopup = Engine::Templates::Get("InfoPopup");
    controller.refreshDelay = 5.0f;
    auto& view = screen.AddComponent<FriendsControllerView>();

    // the add-friend part: its button opens and closes the part, which holds the request-by-name button
    auto& addFriendBtn = W::LocalButton(&screen, "addFriendBtn", "Friends_UI", "ADD_FRIEND");
    auto& addFriend = W::Panel(&screen, "addFriendPart");
    auto& animator = addFriend.AddComponent<Engine::Ui::Animator>();
    animator.DeclareFloat("OpenValue", 0);
    auto& toggle = addFriend.AddComponent<AddFriendButtonUI>();
    toggle.animator = animator;
    // The toggle button is a sibling of addFriendPart, not a child, so it does not depend on the
    // part it opens and closes.
    toggle.toggleButtons.push_back(addFriendBtn);
    toggle.duration = 2.0f;
    view.openRequestBtn = W::LocalButton(&addFriend, "openRequestBtn", "Friends_UI", "REQUEST_BY_NAME");
    view.requestToUserPopup = Engine::Templates::Get("RequestToUserView");

    view.loading = Ref<SceneObject>(W::LocalText(&screen, "loading", "Shared", "LOADING").GameObject());
    // Only the reference is needed at this point; the view can show the loading line when it has
    // something to wait for.
    view.loading->SetActive(false);
    view.notFriendsText = Ref<SceneObject>(W::LocalText(&screen, "notFriendsText", "Friends_UI", "NO_FRIENDS").GameObject());
    BuildList(screen, "requestsPanel", "requestsHolder", "REQUESTS_TITLE", view.requestsPanel, view.requestsHolder);
    BuildList(screen, "friendsPanel", "friendsHolder", "FRIENDS_TITLE", view.friendsPanel, view.friendsHolder);
    BuildList(screen, "recomPanel", "usersHolder", "SUGGESTED_TITLE", view.recomPanel, view.usersHolder);
    view.friendInstanceTemplate = Engine::Templates::Get("FriendInstance");
    view.friendRequestInstanceTemplate = Engine::Templates::Get("FriendRequestInstance");
    view.friendInviteInstanceTemplate = Engine::Templates::Get("FriendInviteInstance");
    // Has to follow the BuildList calls, which fill these Refs. The loop runs over pointers to the
    // view's fields, so it reads the Refs themselves, and the holders are listed before the screen
    // that contains them.
    for (auto* holder : {&view.requestsHolder, &view.friendsHolder, &view.usersHolder})
        view.rebuildLayouts.emplace_back((*holder)->GetComponent<Engine::RectTransform>());
    view.rebuildLayouts.emplace_back(screen.GetComponent<Engine::RectTransform>());

    // our choice of the controls that drive the screen: the social tab
    auto* tabs = socialTab.GetComponentInParent<TabManager>();
    // Without a TabManager above the tab the screen is still fully built, but no listener is
    // attached, so nothing here starts a refresh.
    if (!tabs) return;
    // The listeners capture this Ref by value, since they outlive the function. Each one asks it
    // for the controller when it fires and does nothing if the answer is null.
    Ref<FriendsController> screenRef(controller);
    for (auto& tab : tabs->tabs) {
        // Tabs are matched by their panel object, not by name or index, so reordering the tabs
        // does not break the link.
        if (!tab.Panel.IsSameAs(&socialTab)) continue;
        tab.OnSelect.AddPersistentListener([screenRef] {
            if (auto* c = screenRef.Get()) {
                // Loads at once on selection, before the repeated updates are switched on, so the
                // lists need not wait for the first repeat.
                c->Refresh();
                c->EnableUpdates();
            }
        });
        tab.OnDeSelect.AddPersistentListener([screenRef] {
            if (auto* c = screenRef.Get()) c->DisableUpdates();
        });
    }
}

} // namespace Builders
