/*
 * Builds the object trees of the account screens in code and points the fields of each view
 * component at the parts just made. RegisterAccountTemplates files the builders under names, and
 * views and managers ask for them with Engine::Templates::Get, so a name must be spelled the same
 * on both sides. The profile holds the template of the avatar-or-frame chooser, and each picker
 * holds a container and the template of its cells. BuildAccountManagers works apart from the
 * trees: it loads the two catalogues, publishes their keys and creates the manager objects with
 * their popup templates.
 */
#include "scenes/AccountTemplates.h"
#include "account/AvatarView.h"
#include "account/AvatarsSO.h"
#include "account/ChangeAvatar.h"
#include "account/ChangeAvatarFrameController.h"
#include "account/ChangeAvatarFrameView.h"
#include "account/ChangeAvatarView.h"
#include "account/ChangeBioView.h"
#include "account/ChangeIDView.h"
#include "account/ExpLevelView.h"
#include "account/LevelText.h"
#include "account/PlayerProfileView.h"
#include "account/SelectAvatarFrameView.h"
#include "account/SelectAvatarPartView.h"
#include "account/SelectAvatarView.h"
#include "account/WealthManager.h"
#include "engine/assets/Assets.h"
#include "engine/core/Scenes.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "foundation/BasePopup.h"
#include "foundation/DataHolder.h"
#include "matches/CoinMirror.h"
#include "scenes/Widgets.h"
#include "shop/UserPropertiesController.h"

namespace Builders {

using Engine::Ref;
using Engine::SceneObject;
namespace W = Widgets;

namespace {
// A closable popup root with its close button.
BasePopup& ClosablePopup(SceneObject& root) {
    // The popup component goes on the same object as the caller's view, and the close button
    // becomes a child of it. Callers run this before they add their own parts, so the button is
    // the first child it gives them.
    auto& popup = root.AddComponent<BasePopup>();
    popup.isClosable = true;
    popup.closeBtns.push_back(
        {Ref<Engine::Ui::Button>(W::LocalButton(&root, "closeBtn", "Shared", "CLOSE")), false});
    return popup;
}

// Makes a named panel that arranges its children in a grid. The pickers keep the returned
// reference in their view, as the place for their cells.
Ref<SceneObject> Holder(SceneObject& parent, const std::string& name) {
    auto& holder = W::Panel(&parent, name);
    holder.AddComponent<Engine::Ui::GridLayoutGroup>();
    return Ref<SceneObject>(holder);
}

// Each control is stored in the view as soon as it is made. The title is not stored because its
// text is a fixed localised entry, while the limit, cost and result texts are plain and get their
// words from code.
SceneObject& BuildChangeIDView(SceneObject* parent) {
    auto& root = SceneObject::CreateUi("ChangeIDView", parent);
    ClosablePopup(root);
    auto& view = root.AddComponent<ChangeIDView>();
    W::LocalText(&root, "title", "Profile_UI", "CHANGE_USERNAME_TITLE");
    view.newIdField = W::Input(&root, "newIdField", "Profile_UI", "NEW_USERNAME_PLACEHOLDER");
    view.characterLimitText = W::PlainText(&root, "characterLimitText");
    view.costText = W::PlainText(&root, "costText");
    view.resultText = W::PlainText(&root, "resultText");
    view.submitBtn = W::LocalButton(&root, "submitBtn", "Shared", "CONFIRM");
    view.cancelBtn = W::LocalButton(&root, "cancelBtn", "Shared", "CANCEL");
    return root;
}

// Follows the same plan as the user-name editor but has no cost text, so this view has one field
// fewer to fill.
SceneObject& BuildChangeBioView(SceneObject* parent) {
    auto& root = SceneObject::CreateUi("ChangeBioView", parent);
    ClosablePopup(root);
    auto& view = root.AddComponent<ChangeBioView>();
    W::LocalText(&root, "title", "Profile_UI", "CHANGE_BIO_TITLE");
    view.bioField = W::Input(&root, "bioField", "Profile_UI", "BIO_FIELD_PLACEHOLDER");
    view.characterLimitText = W::PlainText(&root, "characterLimitText");
    view.resultText = W::PlainText(&root, "resultText");
    view.submitBtn = W::LocalButton(&root, "submitBtn", "Shared", "CONFIRM");
    view.cancelBtn = W::LocalButton(&root, "cancelBtn", "Shared", "CANCEL");
    return root;
}

// A picker cell: the whole cell is the button; its picture, and the mark of the selected cell (hidden).
template <class Cell>
SceneObject& BuildPickerCell(const std::string& name, SceneObject* parent,
                             Ref<Engine::Ui::Image> Cell::*picture, const std::string& pictureName) {
    // The member pointer tells the template which field of the cell receives the picture, since
    // the two cell types name it differently. Cell must also have a selectionIndicator field that
    // takes a reference to a scene object.
    auto& root = SceneObject::CreateUi(name, parent);
    root.AddComponent<Engine::Ui::Image>();
    root.AddComponent<Engine::Ui::Button>();
    auto& cell = root.AddComponent<Cell>();
    auto& shown = W::Picture(&root, pictureName);
    shown.SetNamedOnScreen(true);
    // With &SelectAvatarView::avatar this line sets cell.avatar; with
    // &SelectAvatarFrameView::avatarFrame it sets cell.avatarFrame.
    cell.*picture = shown;
    auto& indicator = W::Panel(&root, "selectionIndicator");
    W::Picture(&indicator, "mark", "checkmark").SetNamedOnScreen(true); // our choice of sprite
    // The mark is a child of the indicator, so switching this one object shows or hides the whole
    // mark. It starts off, so a new cell looks unselected until something activates it.
    indicator.SetActive(false);
    cell.selectionIndicator = Ref<SceneObject>(indicator);
    return root;
}

// The name must equal the one that BuildChangeAvatarView asks for as its cell template.
SceneObject& BuildSelectAvatarView(SceneObject* parent) {
    return BuildPickerCell("SelectAvatarView", parent, &SelectAvatarView::avatar, "avatar");
}

// Differs from the avatar cell in its view type, the field that is filled and the name of the
// picture object.
SceneObject& BuildSelectAvatarFrameView(SceneObject* parent) {
    return BuildPickerCell("SelectAvatarFrameView", parent, &SelectAvatarFrameView::avatarFrame,
                           "avatarFrame");
}

// No cells are made here: the view gets an empty grid and a template to fill it from, because the
// number of avatars is not known when the tree is built.
SceneObject& BuildChangeAvatarView(SceneObject* parent) {
    auto& root = SceneObject::CreateUi("ChangeAvatarView", parent);
    ClosablePopup(root);
    auto& view = root.AddComponent<ChangeAvatarView>();
    W::LocalText(&root, "title", "Profile_UI", "CHOOSE_AVATAR_TITLE");
    view.avatarsHolder = Holder(root, "avatarsHolder");
    // The cell is fetched by its registered name, so renaming it means changing both the Register
    // call and this line.
    view.cellTemplate = Engine::Templates::Get("SelectAvatarView");
    view.submitBtn = W::LocalButton(&root, "submitBtn", "Shared", "CONFIRM");
    return root;
}

// The counterpart of the avatar picker for frames, with its own view type, holder and cell
// template. A change to the layout of one picker usually belongs in the other as well.
SceneObject& BuildChangeAvatarFrameView(SceneObject* parent) {
    auto& root = SceneObject::CreateUi("ChangeAvatarFrameView", parent);
    ClosablePopup(root);
    auto& view = root.AddComponent<ChangeAvatarFrameView>();
    W::LocalText(&root, "title", "Profile_UI", "CHOOSE_FRAME_TITLE");
    view.avatarFramesHolder = Holder(root, "avatarFramesHolder");
    view.cellTemplate = Engine::Templates::Get("SelectAvatarFrameView");
    view.submitBtn = W::LocalButton(&root, "submitBtn", "Shared", "CONFIRM");
    return root;
}

// Offers two buttons and has no confirm button, unlike the pickers, since pressing either one is
// already the choice.
SceneObject& BuildSelectAvatarPartView(SceneObject* parent) {
    auto& root = SceneObject::CreateUi("SelectAvatarPartView", parent);
    ClosablePopup(root);
    auto& view = root.AddComponent<SelectAvatarPartView>();
    view.customizeAvatarBtn = W::LocalButton(&root, "customizeAvatarBtn", "Profile_UI", "CHANGE_AVATAR");
    view.customizeAvatarFrameBtn =
        W::LocalButton(&root, "customizeAvatarFrameBtn", "Profile_UI", "CHANGE_AVATAR_FRAME");
    return root;
}

// The keys of one list of the player's catalogue, read when asked; none while no catalogue is loaded.
template <class Item>
std::function<std::vector<std::string>()>
CatalogueKeys(std::vector<std::shared_ptr<const Item>> AvatarsSO::*list) {
    // Captures just the member pointer and looks up the data holder again on each call. The
    // function can therefore be handed out before a catalogue is loaded and will follow one that
    // is replaced later.
    return [list] {
        std::vector<std::string> keys;
        // HasInstance comes first so that Instance is not asked for when there is no data holder.
        // Without a holder or a catalogue the result is an empty list, which callers must be ready
        // for.
        if (DataHolder::HasInstance() && DataHolder::Instance().AvatarSO())
            for (auto& item : (*DataHolder::Instance().AvatarSO()).*list)
                keys.push_back(item->ClientKey);
        // The keys are copied in catalogue order, duplicates included, so the caller's list does
        // not change with the catalogue.
        return keys;
    };
}

// Adapts the profile builder to the signature that the registry takes: it creates the root object
// itself and fixes asPopup to true.
SceneObject& BuildPlayerProfilePopup(SceneObject* parent) {
    auto& root = SceneObject::CreateUi("PlayerProfileView", parent);
    BuildPlayerProfileView(root, true);
    return root;
}
} // namespace

// Returns the object, not the view; a caller that needs the view takes it with GetComponent, as
// the profile does. "1" and "0/0" are starting texts that stand until the view is given real
// values.
SceneObject& BuildExpLevelView(SceneObject* parent, const std::string& name) {
    auto& o = W::Panel(parent, name);
    auto& view = o.AddComponent<ExpLevelView>();
    auto& slider = W::Panel(&o, "currentLevelProgress").AddComponent<Engine::Ui::Slider>();
    slider.SetInteractable(false); // a progress bar, not a control
    view.currentLevelProgress = slider;
    view.levelText = W::PlainText(&o, "levelText", "1");
    view.xpText = W::PlainText(&o, "xpText", "0/0");
    return o;
}

// The short form of the level display, with neither bar nor experience text. Its child has the
// same name, "levelText", as the one in the full form.
SceneObject& BuildLevelText(SceneObject* parent, const std::string& name) {
    auto& o = W::Panel(parent, name);
    auto& view = o.AddComponent<LevelText>();
    view.levelText = W::PlainText(&o, "levelText", "1");
    return o;
}

// The view is on the new panel and the two pictures are its children. Code that holds only a
// parent of this panel has to search below it to reach the view, as the chat rows do.
SceneObject& BuildAvatarView(SceneObject* parent, const std::string& name) {
    auto& o = W::Panel(parent, name);
    auto& view = o.AddComponent<AvatarView>();
    auto& avatar = W::Picture(&o, "avatar");
    auto& cover = W::Picture(&o, "cover");
    avatar.SetNamedOnScreen(true);
    cover.SetNamedOnScreen(true);
    view.avatar = avatar;
    view.cover = cover;
    return o;
}

void BuildPlayerProfileView(SceneObject& root, bool asPopup) {
    // Only the popup form gets a BasePopup and a close button; as a menu panel the root is left
    // without either.
    if (asPopup) ClosablePopup(root);
    auto& view = root.AddComponent<PlayerProfileView>();
    // The view keeps this template for opening the chooser, so the chooser is not part of the
    // profile's own tree.
    view.selectAvatarPartTemplate = Engine::Templates::Get("SelectAvatarPartView");
    auto& info = W::Panel(&root, "info");
    info.AddComponent<Engine::Ui::VerticalLayoutGroup>();
    // Both panels with a vertical layout are entered in rebuildRect, this one first and the game
    // statistics second. Another panel whose height depends on its content would need its own
    // entry.
    view.rebuildRect.push_back(Ref<Engine::RectTransform>(info.GetComponent<Engine::RectTransform>()));
    view.avatarView = Ref<AvatarView>(BuildAvatarView(&info, "avatarView").GetComponent<AvatarView>());
    view.customizeAvatarBtn = W::LocalButton(&info, "customizeAvatarBtn", "Profile_UI", "CUSTOMIZE_AVATAR");
    view.usernameText = W::PlainText(&info, "usernameText");
    view.updateIdBtn = W::LocalButton(&info, "updateIdBtn", "Profile_UI", "CHANGE_USERNAME");
    view.bioText = W::PlainText(&info, "bioText");
    view.updateBioBtn = W::LocalButton(&info, "updateBioBtn", "Profile_UI", "CHANGE_BIO");
    W::LocalText(&info, "accountAgeLabel", "Profile_UI", "ACCOUNT_AGE");
    view.accountAgeText = W::PlainText(&info, "accountAgeText");
    W::LocalText(&info, "totalWinsLabel", "Profile_UI", "TOTAL_WINS");
    view.totalWinsText = W::PlainText(&info, "totalWinsText");
    view.level = Ref<ExpLevelView>(BuildExpLevelView(&info, "level").GetComponent<ExpLevelView>());
    view.openOptionsBtn = W::LocalButton(&info, "openOptionsBtn", "Profile_UI", "OPTIONS");
    auto& holder = W::Panel(&root, "gameStatsHolder");
    holder.AddComponent<Engine::Ui::VerticalLayoutGroup>();
    view.gameStatsHolder = Ref<SceneObject>(holder);
    view.rebuildRect.push_back(Ref<Engine::RectTransform>(holder.GetComponent<Engine::RectTransform>()));
    // The holder starts empty, and the view has this template for the rows in it.
    view.gameStatTemplate = Engine::Templates::Get("GameStatView");
    auto& loading = W::Panel(&root, "loadingPanel");
    W::LocalText(&loading, "loadingText", "Shared", "LOADING");
    // Hidden after its text has been added, so the profile opens without the loading notice until
    // something activates the panel.
    loading.SetActive(false);
    view.loadingPanel = Ref<SceneObject>(loading);
}

// Registers functions and builds no tree itself. Each name is also the name its builder gives to
// the root object, and the two should be changed together.
void RegisterAccountTemplates() {
    AvatarsSO::RegisterAssetTypes();
    Engine::Templates::Register("SelectAvatarView", BuildSelectAvatarView);
    Engine::Templates::Register("SelectAvatarFrameView", BuildSelectAvatarFrameView);
    Engine::Templates::Register("ChangeAvatarView", BuildChangeAvatarView);
    Engine::Templates::Register("ChangeAvatarFrameView", BuildChangeAvatarFrameView);
    Engine::Templates::Register("SelectAvatarPartView", BuildSelectAvatarPartView);
    Engine::Templates::Register("ChangeIDView", BuildChangeIDView);
    Engine::Templates::Register("ChangeBioView", BuildChangeBioView);
    Engine::Templates::Register("PlayerProfileView", BuildPlayerProfilePopup);
}

void BuildAccountManagers(DataHolder& dataHolder) {
    // Repeated from RegisterAccountTemplates so that the loads below do not depend on that
    // function having run first. The call therefore has to tolerate being made twice.
    AvatarsSO::RegisterAssetTypes();
    dataHolder.avatarsSO = Engine::Resources::Assets::Load<AvatarsSO>("catalogues/avatars.json");
    dataHolder.groupAvatarSO = Engine::Resources::Assets::Load<AvatarsSO>("catalogues/group-avatars.json");
    // the pictures that bots may wear
    Matches::PlayerAvatarKeys::avatarKeys = CatalogueKeys(&AvatarsSO::avatars);
    // Both key sources are functions, not lists, and hold no reference to dataHolder, so they can
    // stay in these static fields after this function has returned.
    Matches::PlayerAvatarKeys::coverKeys = CatalogueKeys(&AvatarsSO::avatarsCover);

    // Created without a parent, as are the three managers after it, so each sits at the root of
    // the scene.
    auto& wallet = SceneObject::Create("WealthManager").AddComponent<WealthManager>();
    wallet.notEnoughCoinPopup = Engine::Templates::Get("InfoPopup");

    auto& vip =
        SceneObject::Create("UserPropertiesController").AddComponent<Game::Shop::UserPropertiesController>();
    vip.VipBanner = "vip_banner";

    // The two pickers have separate controllers, each given the template of its own view; swapping
    // the names would open the wrong picker.
    auto& avatars = SceneObject::Create("ChangeAvatar").AddComponent<ChangeAvatar>();
    avatars.viewTemplate = Engine::Templates::Get("ChangeAvatarView");
    auto& frames =
        SceneObject::Create("ChangeAvatarFrameController").AddComponent<ChangeAvatarFrameController>();
    frames.viewTemplate = Engine::Templates::Get("ChangeAvatarFrameView");
}

} // namespace Builders
