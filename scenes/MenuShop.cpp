/*
 * Fills the shop tab with one vertical panel: title, VIP badges, status texts, a loading text and
 * three holders for packages. It also registers the row template for a package, which the view
 * receives together with the info popup's. The view's fields refer to the widgets made here, and
 * the controller joins the view on the same object at the end.
 */
#include "engine/core/Scenes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "scenes/MenuScene.h"
#include "scenes/Widgets.h"
#include "shop/ShopController.h"
#include "shop/ShopItemView.h"
#include "shop/ShopView.h"
#include "shop/VIPView.h"

namespace Builders {

namespace W = Widgets;
using Engine::Ref;
using Engine::SceneObject;

namespace {
// A package row: the row itself is the buy button.
SceneObject& BuildShopItemView(SceneObject* parent) {
    // The empty key keeps LocalButton from adding a "Label" child; the title and price below are
    // the row's texts.
    auto& button = W::LocalButton(parent, "ShopItemView", "", "");
    auto& root = button.GameObject();
    auto& row = root.AddComponent<Game::Shop::ShopItemView>();
    row.packetImage = Ref<Engine::Ui::Image>(W::Picture(&root, "packetImage"));
    row.packageTitle = Ref<Engine::Ui::Text>(W::PlainText(&root, "packageTitle"));
    row.packagePrice = Ref<Engine::Ui::Text>(W::PlainText(&root, "packagePrice"));
    return root;
}

// Makes a vertical list whose heading is its first child, so the holder already has a child before
// any package row is added.
SceneObject& Holder(SceneObject& parent, const std::string& name, const std::string& titleKey) {
    auto& holder = W::Panel(&parent, name);
    holder.AddComponent<Engine::Ui::VerticalLayoutGroup>();
    W::LocalText(&holder, "title", "Shop_UI", titleKey);
    return holder;
}
} // namespace

void RegisterShopTemplates() {
    Engine::Templates::Register("ShopItemView", BuildShopItemView);
}

void BuildMenuShop(SceneObject& shopTab) {
    auto& panel = W::Panel(&shopTab, "shopPanel");
    panel.AddComponent<Engine::Ui::VerticalLayoutGroup>();
    W::LocalText(&panel, "shopTitle", "Shop_UI", "SHOP_TITLE");

    // The VIP state in a word, beside the status line the controller writes.
    auto& vipState = W::Panel(&panel, "vipState");
    auto& vipView = vipState.AddComponent<Game::Shop::VIPView>();
    // The enabled state gets a picture, the other one a bare panel that draws nothing itself.
    vipView.onEnable = Ref<SceneObject>(W::Picture(&vipState, "vipBadge", "vip_badge").GameObject());
    vipView.onDisable = Ref<SceneObject>(W::Panel(&vipState, "noVipBadge"));

    auto& view = panel.AddComponent<Game::Shop::ShopView>();
    view.vipStatusText = Ref<Engine::Ui::Text>(W::PlainText(&panel, "vipStatusText"));
    view.vipUntilText = Ref<Engine::Ui::Text>(W::PlainText(&panel, "vipUntilText"));
    view.loadingPanel =
        Ref<SceneObject>(W::LocalText(&panel, "loadingPanel", "Shared", "LOADING").GameObject());
    view.coinsHolder = Ref<SceneObject>(Holder(panel, "coinsHolder", "COIN_PACKAGES"));
    view.vipsHolder = Ref<SceneObject>(Holder(panel, "vipsHolder", "VIP_PACKAGES"));
    // A plain panel, without the heading and vertical layout that Holder gives the coin and VIP
    // lists.
    view.othersHolder = Ref<SceneObject>(W::Panel(&panel, "othersHolder"));
    view.itemTemplate = Engine::Templates::Get("ShopItemView");
    view.infoPopup = Engine::Templates::Get("InfoPopup");
    // Added last, so that the view beside it already has its fields filled.
    panel.AddComponent<Game::Shop::ShopController>();
}

} // namespace Builders
