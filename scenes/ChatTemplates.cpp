/*
 * Builds the rows and the window of the direct chat and registers them as named templates. Message
 * and invitation rows share one frame from BuildAvatarRow, which takes the side of the avatar as a
 * flag; each row builder then adds its view and fills the column. FriendChatView holds the row
 * templates by name, one for the player's own rows and one for others', so these names must match
 * those in RegisterChatTemplates. BuildFriendlyGames adds the games panel to a chat and is told
 * which kind of chat it serves.
 */
#include "scenes/ChatTemplates.h"
#include "engine/core/Scenes.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "foundation/BasePopup.h"
#include "matches/FriendlyGameController.h"
#include "matches/FriendlyGamesToggleUI.h"
#include "scenes/AccountTemplates.h"
#include "scenes/Widgets.h"
#include "social/ChatController.h"
#include "social/FriendChatController.h"
#include "social/FriendChatView.h"
#include "social/InviteToMatchView.h"
#include "social/MessageInstanceView.h"
#include "social/SystemMessageView.h"

namespace Builders {

using Engine::SceneObject;
namespace W = Widgets;

// The horizontal layout places children in the order they are created, so that order alone decides
// the side. With mine set the column comes first and the avatar ends up on the right; otherwise
// the avatar comes first.
AvatarRow BuildAvatarRow(SceneObject* parent, const char* name, bool mine, float spacing) {
    auto& root = SceneObject::CreateUi(name, parent);
    root.AddComponent<Engine::Ui::HorizontalLayoutGroup>().SetSpacing(spacing);
    SceneObject* avatarHolder = nullptr;
    SceneObject* column = nullptr;
    if (mine) {
        column = &W::Panel(&root, "content");
        avatarHolder = &W::Panel(&root, "avatar");
    } else {
        avatarHolder = &W::Panel(&root, "avatar");
        column = &W::Panel(&root, "content");
    }
    column->AddComponent<Engine::Ui::VerticalLayoutGroup>();
    // the avatar widget (avatar with frame) sits on this holder
    BuildAvatarView(avatarHolder, "avatarView");
    // The search starts at the holder because BuildAvatarView puts its view on a child of it. The
    // widget must exist by now, or the reference would be empty. The two object references in the
    // result are good only while the row exists.
    return {root, *column, Engine::Ref<IAvatarView>(avatarHolder->GetComponentInChildren<IAvatarView>(true))};
}

// The toggle button is a child of parent and not of the panel, so it does not move or vanish with
// the panel it opens. The chat field is passed in because it belongs to the chat's own footer.
void BuildFriendlyGames(SceneObject& parent, Engine::Ui::InputField& chatField, bool isGroup) {
    auto& toggleBtn = W::LocalButton(&parent, "friendlyGamesBtn", "Friends_UI", "FRIENDLY_GAMES");
    auto& panel = W::Panel(&parent, "friendlyGames");
    auto& holder = W::Panel(&panel, "gamesHolder");
    holder.AddComponent<Engine::Ui::HorizontalLayoutGroup>();
    auto& view = panel.AddComponent<FriendlyGameView>();
    view.gamesHolder = Engine::Ref<SceneObject>(holder);
    view.selectGameBtn = Engine::Templates::Get("SelectGameBtn");
    // The same panel serves both kinds of chat, and this flag is the only thing that differs
    // between them.
    panel.AddComponent<FriendlyGameController>().isGroup = isGroup;
    auto& animator = panel.AddComponent<Engine::Ui::Animator>();
    // The parameter starts at 0, the closed position. Its name is a plain string, so code that
    // drives the animation must use exactly "OpenValue".
    animator.DeclareFloat("OpenValue", 0);
    auto& toggle = panel.AddComponent<FriendlyGamesToggleUI>();
    toggle.animator = animator;
    toggle.toggleBtn = toggleBtn;
    toggle.chatField = chatField;
}

namespace {
// A text row.
SceneObject& BuildMessageInstance(SceneObject* parent, const char* name, bool mine) {
    // Own and foreign messages use the same view type; just the object name and the side of the
    // avatar differ. The texts go into row.column, since children of the root would become extra
    // items beside the avatar.
    auto row = BuildAvatarRow(parent, name, mine, 8); // our choice
    auto& view = row.root.AddComponent<MessageInstanceView>();
    view.avatar = row.avatar;
    view.usernameText = W::PlainText(&row.column, "usernameText");
    view.messageText = W::PlainText(&row.column, "messageText");
    return row.root;
}

// An invitation row: the sender's avatar and name, the game's icon and the invitation's text; the whole row
// is the join button.
SceneObject& BuildInviteToMatch(SceneObject* parent, const char* name, bool mine) {
    auto row = BuildAvatarRow(parent, name, mine, 8); // our choice
    // The button sits on the root, so a press on the avatar or the text counts as well. The join
    // label is only text and needs no handler.
    row.root.AddComponent<Engine::Ui::Button>();
    auto& view = row.root.AddComponent<InviteToMatchView>();
    view.avatar = row.avatar;
    view.usernameText = W::PlainText(&row.column, "usernameText");
    view.gameIcon = W::Picture(&row.column, "gameIcon");
    view.messageText = W::PlainText(&row.column, "messageText");
    W::LocalText(&row.column, "joinLabel", "Friends_UI", "JOIN_MATCH");
    return row.root;
}

// Has no view component because its localised text is fixed; there is nothing to fill in for a
// particular message.
SceneObject& BuildNotSupportedMessage(SceneObject* parent) {
    auto& root = SceneObject::CreateUi("NotSupportedMessage", parent);
    W::LocalText(&root, "text", "Friends_UI", "MESSAGE_NOT_SUPPORTED");
    return root;
}

SceneObject& BuildFriendChatView(SceneObject* parent) {
    auto& root = SceneObject::CreateUi("FriendChatView", parent);
    auto& popup = root.AddComponent<BasePopup>();
    popup.isClosable = true;
    popup.closeBtns.push_back({W::LocalButton(&root, "closeBtn", "Shared", "CLOSE"), false});
    auto& view = root.AddComponent<FriendChatView>();

    auto& header = W::Panel(&root, "header");
    header.AddComponent<Engine::Ui::HorizontalLayoutGroup>();
    view.friendName = W::PlainText(&header, "friendName", "...");
    view.openOptionsBtn = W::LocalButton(&header, "openOptionsBtn", "Friends_UI", "OPTIONS");

    auto& options = W::Panel(&root, "optionsPanel");
    options.AddComponent<Engine::Ui::VerticalLayoutGroup>();
    view.optionsPanel = Engine::Ref<SceneObject>(options);
    view.showInfoBtn = W::LocalButton(&options, "showInfoBtn", "Friends_UI", "SHOW_PROFILE");
    view.removeFriendBtn = W::LocalButton(&options, "removeFriendBtn", "Friends_UI", "REMOVE_FRIEND");
    view.closeOptionsBtn = W::LocalButton(&options, "closeOptionsBtn", "Shared", "CLOSE");

    auto& rows = W::Panel(&root, "chatsHolder");
    rows.AddComponent<Engine::Ui::VerticalLayoutGroup>();
    view.chatsHolder = Engine::Ref<SceneObject>(rows);
    // The loading text is its own panel: the view receives the object that carries the text, so
    // hiding it removes the whole notice.
    view.loadingPanel =
        Engine::Ref<SceneObject>(W::LocalText(&root, "loadingPanel", "Shared", "LOADING").GameObject());

    auto& footer = W::Panel(&root, "footer");
    footer.AddComponent<Engine::Ui::HorizontalLayoutGroup>();
    // Kept in a local because two owners need the same field: the view, and the games toggle built
    // below.
    auto& input = W::Input(&footer, "chatText", "Friends_UI", "CHAT_PLACEHOLDER");
    view.chatText = input;
    view.messageCostText = W::PlainText(&footer, "messageCostText");
    view.sendMessageBtn = W::LocalButton(&footer, "sendMessageBtn", "Friends_UI", "SEND");
    // The games panel hangs from the popup root, outside the footer's horizontal layout, and false
    // marks the chat as a direct one.
    BuildFriendlyGames(root, input, false);

    // Own and foreign templates are stored in separate fields. Mixing them up would put messages
    // on the wrong side without any error.
    view.myMessageTemplate = Engine::Templates::Get("MyMessageInstance");
    view.othersMessageTemplate = Engine::Templates::Get("OthersMessageInstance");
    view.myInviteToMatchTemplate = Engine::Templates::Get("MyInviteToMatch");
    view.othersInviteToMatchTemplate = Engine::Templates::Get("OthersInviteToMatch");
    view.notSupportedMessageTemplate = Engine::Templates::Get("NotSupportedMessage");
    view.errorPopup = Engine::Templates::Get("InfoPopup");
    return root;
}

// Does not use the avatar row, as a system line has no sender to show.
SceneObject& BuildSystemMessage(SceneObject* parent) {
    auto& root = SceneObject::CreateUi("SystemMessage", parent);
    auto& view = root.AddComponent<SystemMessageView>();
    view.text = W::PlainText(&root, "text");
    return root;
}
} // namespace

// The registry calls a builder with the parent alone, so the lambdas supply the name and the side.
// They capture nothing and stay valid for as long as the registry keeps them. Each name appears
// twice, as the key and as the object's name, and both should match.
void RegisterChatTemplates() {
    Engine::Templates::Register("MyMessageInstance", [](SceneObject* parent) -> SceneObject& {
        return BuildMessageInstance(parent, "MyMessageInstance", true);
    });
    Engine::Templates::Register("OthersMessageInstance", [](SceneObject* parent) -> SceneObject& {
        return BuildMessageInstance(parent, "OthersMessageInstance", false);
    });
    Engine::Templates::Register("SystemMessage", BuildSystemMessage);
    Engine::Templates::Register("MyInviteToMatch", [](SceneObject* parent) -> SceneObject& {
        return BuildInviteToMatch(parent, "MyInviteToMatch", true);
    });
    Engine::Templates::Register("OthersInviteToMatch", [](SceneObject* parent) -> SceneObject& {
        return BuildInviteToMatch(parent, "OthersInviteToMatch", false);
    });
    Engine::Templates::Register("NotSupportedMessage", BuildNotSupportedMessage);
    Engine::Templates::Register("FriendChatView", BuildFriendChatView);
}

// The hub needs no template, so creating the object with its component is all the setup it gets
// here.
void BuildChatHub() {
    SceneObject::Create("ChatController").AddComponent<ChatController>();
}

// The controller receives the window as a template and not as a built object, so no chat window is
// placed in the scene by this call.
void BuildChatScreens() {
    auto& friendChat = SceneObject::Create("FriendChatController").AddComponent<FriendChatController>();
    friendChat.viewTemplate = Engine::Templates::Get("FriendChatView");
}

} // namespace Builders
