/*
 * Shows a friend and lets a click anywhere on the row's own button flip a toggle, which holds the
 * choice. Whoever builds the group reads IsToggled and GetUser; a row without a toggle counts as
 * not chosen.
 */
#include "social/FriendToggleInstanceView.h"
#include "account/IAvatarView.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "social/FriendInstanceView.h"

void FriendToggleInstanceView::Setup(const User& user) {
    _user = user;
    FriendRows::ShowPlayer(usernameText.Get(), avatar.Get(), nullptr, user.Username, user.Profile, user.XP);
    _btn = Engine::Ref<Engine::Ui::Button>(GetComponent<Engine::Ui::Button>());
    if (auto* btn = _btn.Get()) btn->OnClick().AddListener(*this, [this] { Toggle(); });
    if (auto* t = toggle.Get()) t->SetIsOn(false);
}

bool FriendToggleInstanceView::IsToggled() const {
    auto* t = toggle.Get();
    return t && t->IsOn();
}

void FriendToggleInstanceView::Toggle() {
    if (auto* t = toggle.Get()) t->SetIsOn(!t->IsOn());
}
