/*
 * Draws stored chat messages and in-match lines through one shared Show, and removes short-lived
 * rows with a delayed fade.
 */
#include "social/MessageInstanceView.h"
#include "engine/text/Unicode.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/CanvasGroup.h"

using Game::Network::Rest::Services::Authentication::Models::PlayerSchema;

void MessageInstanceView::Setup(
    const Game::Network::Rest::Services::Chat::Models::ChatMessagePacket& packet) {
    _id = packet.Id;
    Show(packet.Sender ? &*packet.Sender : nullptr, packet.Text);
}

void MessageInstanceView::Setup(const Game::Network::Socket::Match::Models::InGameChatMessagePacket& packet) {
    Show(&packet.User, Engine::Text::Unicode::Trim(packet.Content));
}

void MessageInstanceView::Show(const PlayerSchema* sender, const std::string& text) {
    if (sender)
        if (IAvatarView* view = avatar.Get())
            view->Setup(sender->Details.Avatar, sender->Details.AvatarCover);
    if (auto* name = usernameText.Get()) name->SetPlainText(sender ? sender->Username : std::string());
    if (auto* message = messageText.Get()) message->SetPlainText(text);
}

void MessageInstanceView::DestroyTimed(float delay) {
    auto& row = GameObject();
    auto* group = row.GetComponent<Engine::Ui::CanvasGroup>();
    // The fade works on a CanvasGroup, so a row without one gets it here.
    if (!group) group = &row.AddComponent<Engine::Ui::CanvasGroup>();
    // The callback runs after the delay plus the fade: with a delay of 3, the row is destroyed 3.5
    // seconds after the call. It keeps a Ref because the row may be removed earlier by other
    // means.
    Engine::Ref<Engine::SceneObject> self(row);
    Engine::Tweening::Fade(*group, 0.0f, FADE_DURATION).SetDelay(delay).OnComplete([self] {
        Engine::Destroy(self);
    });
}
