/*
 * Builds the account part of the menu: the header with picture and coin balance, the profile panel
 * in the profile tab, and the controllers for id, bio, profile, rewards and resource gains.
 * Widgets are created first, since the controllers below are given references to them. The header
 * picture and the coin text serve twice, once as display and once as the target that the reward
 * icons fly to.
 */
#include "account/AvatarView.h"
#include "account/ChangeBioController.h"
#include "account/ChangeIDController.h"
#include "account/CoinText.h"
#include "account/DailyRewardsController.h"
#include "account/IncreaseResource.h"
#include "account/PlayerProfileController.h"
#include "account/PlayerProfileView.h"
#include "engine/audio/AudioClips.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scenes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/TweenItems.h"
#include "scenes/AccountTemplates.h"
#include "scenes/MenuScene.h"
#include "scenes/Widgets.h"

namespace Builders {

using Engine::Ref;
using Engine::SceneObject;
namespace W = Widgets;

namespace {
// A reward fly-in of a few icons to a counter of the header.
TweenItems& FlyIn(SceneObject& parent, const std::string& name, const std::string& sprite,
                  SceneObject& target) {
    // Creates the icons as children of a new panel and sets the target's RectTransform as their
    // destination, so the target must be a UI object.
    auto& o = W::Panel(&parent, name);
    auto& flyIn = o.AddComponent<TweenItems>();
    // The index makes the object names distinct while the sprite stays the same: for "coin" the
    // icons are named "coin0" to "coin4".
    for (int i = 0; i < 5; ++i) // our choice: five icons, spread over 80 units
        flyIn.items.emplace_back(W::Picture(&o, sprite + std::to_string(i), sprite)
                                     .GameObject()
                                     .GetComponent<Engine::RectTransform>());
    flyIn.randomationRadius = 80;
    flyIn.destination = Ref<Engine::RectTransform>(target.GetComponent<Engine::RectTransform>());
    flyIn.sfxOnEnd = {Engine::Audio::AudioClips::Get("bubble"), 0.7f};
    return flyIn;
}

// Wraps a fly-in as a plain callback, so IncreaseResource can start it without knowing TweenItems.
// If the fly-in no longer exists, the call does nothing and onFirstArrival is not run either.
RewardFlyIn Play(TweenItems& flyIn) {
    return [ref = Ref<TweenItems>(flyIn)](float delay, std::function<void()> onFirstArrival) {
        if (auto* f = ref.Get()) f->PlayTween(delay, std::move(onFirstArrival));
    };
}
} // namespace

// Takes two parents: the header, controllers and fly-ins go under the menu root, and only the
// profile panel goes into the tab.
void BuildMenuAccount(SceneObject& menuRoot, SceneObject& profileTab) {
    // The header: the player's picture (tapping it opens the own profile) and the coin balance.
    auto& header = W::Panel(&menuRoot, "accountHeader");
    auto& headerAvatar = BuildAvatarView(&header, "avatarView");
    // The avatar view does not rely on having a button of its own; this one is fetched again below
    // to attach the tap.
    headerAvatar.AddComponent<Engine::Ui::Button>();
    auto& coins = W::PlainText(&header, "coinText");
    // CoinText sits on the same object as the text it belongs to, which is also the object the
    // coins fly to.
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
    // The controller gets the profile view in two forms: a template here, and the panel already
    // standing in the tab on the next line.
    profile.viewTemplate = Engine::Templates::Get("PlayerProfileView");
    // This relies on BuildPlayerProfileView having put its PlayerProfileView on panelObject itself
    // and not on a child.
    profile.profilePanel = Ref<PlayerProfileView>(panelObject.GetComponent<PlayerProfileView>());
    profile.avatarView = Ref<AvatarView>(headerAvatar.GetComponent<AvatarView>());
    Ref<PlayerProfileController> profileRef(profile);
    // The Ref is checked on each tap, so a tap after the controller is gone has no effect.
    headerAvatar.GetComponent<Engine::Ui::Button>()->OnClick().AddPersistentListener([profileRef] {
        if (auto* p = profileRef.Get()) p->OpenProfile();
    });

    // Coins fly to the balance, experience to the player's picture. The fly-ins come first, so that they
    // are awake when the replay starts them.
    auto& coinTween = FlyIn(menuRoot, "coinTween", "coin", coins.GameObject());
    auto& xpTween = FlyIn(menuRoot, "xpTween", "xp_star", headerAvatar);
    auto& increase = SceneObject::Create("IncreaseResource", &menuRoot).AddComponent<IncreaseResource>();
    // Both callbacks hold only a Ref, so the fly-in objects stay owned by the scene.
    increase.coinTween = Play(coinTween);
    increase.xpTween = Play(xpTween);

    auto& daily =
        SceneObject::Create("DailyRewardsController", &menuRoot).AddComponent<DailyRewardsController>();
    daily.icon = "coin";
    daily.infoPopup = Engine::Templates::Get("InfoPopup");
}

} // namespace Builders
