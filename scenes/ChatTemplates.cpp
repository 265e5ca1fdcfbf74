#include "scenes/ChatTemplates.h"
#include "engine/core/Scenes.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "scenes/AccountTemplates.h"
#include "scenes/Widgets.h"
#include "social/ChatController.h"
#include "social/MessageInstanceView.h"
#include "social/SystemMessageView.h"

namespace Builders {

using Engine::SceneObject;
namespace W = Widgets;

namespace {
// A text row: the avatar beside a column with the name above the text. Our choice: the player's own rows
// put the avatar on the right, other players' on the left.
SceneObject& BuildMessageInstance(SceneObject* parent, const char* name, bool mine) {
    auto& root = SceneObject::CreateUi(name, parent);
    auto& row = root.AddComponent<Engine::Ui::HorizontalLayoutGroup>();
    row.SetSpacing(8); // our choice
    auto& view = root.AddComponent<MessageInstanceView>();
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
    view.avatar = Engine::Ref<IAvatarView>(avatarHolder->GetComponentInChildren<IAvatarView>(true));
    view.usernameText = W::PlainText(column, "usernameText");
    view.messageText = W::PlainText(column, "messageText");
    return root;
}

SceneObject& BuildSystemMessage(SceneObject* parent) {
    auto& root = SceneObject::CreateUi("SystemMessage", parent);
    auto& view = root.AddComponent<SystemMessageView>();
    view.text = W::PlainText(&root, "text");
    return root;
}
} // namespace

void RegisterChatTemplates() {
    Engine::Templates::Register("MyMessageInstance", [](SceneObject* parent) -> SceneObject& {
        return BuildMessageInstance(parent, "MyMessageInstance", true);
    });
    Engine::Templates::Register("OthersMessageInstance", [](SceneObject* parent) -> SceneObject& {
        return BuildMessageInstance(parent, "OthersMessageInstance", false);
    });
    Engine::Templates::Register("SystemMessage", BuildSystemMessage);
}

void BuildChatHub() {
    SceneObject::Create("ChatController").AddComponent<ChatController>();
}

} // namespace Builders
