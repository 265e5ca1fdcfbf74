#include "account/AvatarView.h"
#include "account/ChangeBioController.h"
#include "account/ChangeIDController.h"
#include "account/CoinText.h"
#include "account/DailyRewardsController.h"
#include "account/IncreaseResource.h"
#include "account/PlayerProfileController.h"
#include "account/PlayerProfileView.h"
#include "engine/core/Scenes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "scenes/AccountTemplates.h"
#include "scenes/MenuScene.h"
#include "scenes/Widgets.h"

namespace Builders {

using Engine::Ref;
using Engine::SceneObject;
namespace W = Widgets;

void BuildMenuAccount(SceneObject& menuRoot, SceneObject& profileTab) {
    // The header: the player's picture (tapping it opens the own profile) and the coin balance.
    auto& header = W::Panel(&menuRoot, "accountHeader");
    auto& headerAvatar = BuildAvatarView(&header, "avatarView");
    headerAvatar.AddComponent<Engine::Ui::Button>();
    auto& coins = W::PlainText(&header, "coinText");
    coins.GameObject().AddComponent<CoinText>();

    // The profile panel of the profile tab.
    auto& panelObject = W::Panel(&profileTab, "profilePanel");
    BuildPlayerProfileView(panelObject, false);

    auto& idController =
        SceneObject::Create("ChangeIDController", &menuRoot).AddComponent<ChangeIDController>();
    idController.viewTemplate = Engine::Templates::Get("ChangeIDView");

    auto& bioController =
        SceneObject::Create("ChangeBioController", &menuRoot).AddComponent<ChangeBioController>();
    bioController.viewTemplate = Engine::Templates::Get("ChangeBioView");
    bioController.errorPopup = Engine::Templates::Get("InfoPopup");

    auto& profile =
        SceneObject::Create("PlayerProfileController", &menuRoot).AddComponent<PlayerProfileController>();
    profile.viewTemplate = Engine::Templates::Get("PlayerProfileView");
    profile.profilePanel = Ref<PlayerProfileView>(panelObject.GetComponent<PlayerProfileView>());
    profile.avatarView = Ref<AvatarView>(headerAvatar.GetComponent<AvatarView>());
    Ref<PlayerProfileController> profileRef(profile);
    headerAvatar.GetComponent<Engine::Ui::Button>()->OnClick().AddPersistentListener([profileRef] {
        if (auto* p = profileRef.Get()) p->OpenProfile();
    });

    // The fly-in effects of the menu are wired here once they exist; until then rewards count up at once.
    SceneObject::Create("IncreaseResource", &menuRoot).AddComponent<IncreaseResource>();

    auto& daily =
        SceneObject::Create("DailyRewardsController", &menuRoot).AddComponent<DailyRewardsController>();
    daily.icon = "coin";
    daily.infoPopup = Engine::Templates::Get("InfoPopup");
}

} // namespace Builders
