/*
 * Registers the start-up scene under the name "Init" and builds it in code. BuildInit first
 * creates the manager objects, each a SceneObject with a component whose fields are filled on the
 * spot, and then the "Init" object with the update check and the start-up component. Popups and
 * views are not built here: the managers get them as templates looked up by name. Registration
 * only hands BuildInit over, so none of these objects exist until the scene is built.
 */
#include "scenes/InitScene.h"
#include "engine/audio/AudioClips.h"
#include "engine/core/Scenes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/AudioManager.h"
#include "foundation/BackHistoryManager.h"
#include "foundation/CheckForUpdate.h"
#include "foundation/ConnectionChecker.h"
#include "foundation/DataHolder.h"
#include "foundation/FPSManager.h"
#include "foundation/Init.h"
#include "foundation/LoggerManager.h"
#include "foundation/RemoteAssetUpdater.h"
#include "foundation/RemoteAssetsManager.h"
#include "foundation/SceneLoader.h"
#include "foundation/ThemeManager.h"
#include "matches/GamesSO.h"
#include "network/NetworkClient.h"
#include "scenes/AccountTemplates.h"
#include "scenes/Widgets.h"
#include "shop/MarketIntentsController.h"

namespace Builders {

namespace {
using Engine::SceneObject;
namespace W = Widgets;

// Pairs the clip found under the given name with a volume. The volume is 1 unless the caller
// passes another, as the timer alert does with 0.8.
AudioManager::SFX Sound(const char* clip, float volume = 1) {
    return AudioManager::SFX{Engine::Audio::AudioClips::Get(clip), volume};
}

// Creates one object per manager and wires it completely before going on to the next. The order
// matters for DataHolder, which is handed to BuildAccountManagers at the end.
void BuildManagers() {
    // The persistent managers the start-up reaches live in the first scene.
    auto& logger = SceneObject::Create("LoggerManager").AddComponent<Logger::LoggerManager>();
    // Our choice: general levels and network problems on, routine network traffic off.
    logger.logInfo = true;
    logger.logWarning = true;
    logger.logError = true;
    logger.logNetworkInfo = false;
    logger.logNetworkWarning = true;
    logger.logNetworkError = true;

    // Kept by reference because BuildAccountManagers needs it below; by then gamesSO has been
    // loaded into it.
    auto& dataHolder = SceneObject::Create("DataHolder").AddComponent<DataHolder>();
    dataHolder.gamesSO = GamesSO::Load();

    auto& fps = SceneObject::Create("FPSManager").AddComponent<FPSManager>();
    fps.FPS = 60; // our choice: the phone's usual rate

    // This object is made with CreateUi, unlike the plain managers, because it is the parent of a
    // picture, the screen fade.
    auto& loaderObject = SceneObject::CreateUi("SceneLoader");
    auto& loader = loaderObject.AddComponent<SceneLoader>();
    auto& fade = W::Picture(&loaderObject, "screenFade", "fade");
    fade.SetColor(Engine::Color{0, 0, 0, 0}); // transparent until a load covers the screen
    loader.screenFade = fade;
    loader.fadeDuration = 0.5f;

    auto& audio = SceneObject::Create("AudioManager").AddComponent<AudioManager>();
    audio.clickSFX = Sound("click");
    audio.closePanelSFX = Sound("close_panel");
    audio.bubbleSFX = Sound("bubble");
    audio.winSFX = Sound("win");
    audio.loseSFX = Sound("lose");
    audio.drawSFX = Sound("draw");
    audio.tokenTaghTaghSFX = Sound("token_step");
    audio.menuIntroSFX = Sound("menu_intro");
    audio.messageSentSFX = Sound("message_sent");
    audio.messageCameSFX = Sound("message_came");
    audio.foundPlayerSFX = Sound("found_player");
    audio.matchStartSFX = Sound("match_start");
    audio.searchingOpponentSFX = Sound("searching_opponent");
    audio.timerAlertSFX = Sound("timer_alert", 0.8f); // our choice: the alert a little below the others

    auto& history = SceneObject::Create("BackHistoryManager").AddComponent<BackHistoryManager>();
    // Only the template is stored, so the name has to match the one the popup is registered under.
    history.exitPopup = Engine::Templates::Get("ConfirmPopup");

    auto& network = SceneObject::Create("NetworkClient").AddComponent<Game::Network::NetworkClient>();
    network.isDevelop = false;
    network.networkIcon = "network";
    network.infoPopup = Engine::Templates::Get("InfoPopup");

    auto& market =
        SceneObject::Create("MarketIntentsController").AddComponent<Game::Shop::MarketIntentsController>();
    // activeShop takes a plain number, so the enum value is cast to int.
    market.shop.activeShop = static_cast<int>(Game::Shop::ShopMode::CafeBazaar);
    market.cafeBazaarDeveloperId = "boardgames"; // the publisher's id in the store

    auto& watchObject = SceneObject::CreateUi("ConnectionChecker");
    auto& watch = watchObject.AddComponent<ConnectionChecker>();
    watch.highPing = 300;
    // The title and the retry button are children of this panel and so appear and disappear with
    // it. The ping text and the high-ping indicator hang on the parent object instead, which lets
    // them be shown while the panel is hidden.
    auto& panel = W::Panel(&watchObject, "noConnectionPanel");
    watch.noConnectionPanel = panel;
    watch.titleText = W::PlainText(&panel, "titleText");
    watch.retryButton = W::LocalButton(&panel, "retryButton", "Shared", "TRY_AGAIN");
    watch.pingText = W::PlainText(&watchObject, "pingText");
    auto& indicator = W::Panel(&watchObject, "highPingIndicator");
    W::LocalText(&indicator, "highPingText", "Shared", "HIGH_PING");
    watch.highPingIndicator = indicator;

    SceneObject::Create("RemoteAssetsManager").AddComponent<RemoteAssetsManager>();
    auto& updater = SceneObject::Create("RemoteAssetUpdater").AddComponent<RemoteAssetUpdater>();
    updater.clearCacheOnStart = false; // our choice: keep what was downloaded

    // Switched off (ThemeManager::IS_ACTIVE); the references are those of assets/remote/catalog.json.
    auto& themes = SceneObject::Create("ThemeManager").AddComponent<Game::Theme::ThemeManager>();
    themes.themes = {Game::Theme::AssetReferenceTheme("Theme_Classic"),
                     Game::Theme::AssetReferenceTheme("Theme_Dark"),
                     Game::Theme::AssetReferenceTheme("Theme_Light")};
    // The default is written as the id "classic", whereas the list above holds asset reference
    // names such as "Theme_Classic".
    themes.defaultThemeId = "classic";

    BuildAccountManagers(dataHolder);
}

// The managers are built first, so they already exist when CheckForUpdate and Init are added.
void BuildInit() {
    BuildManagers();
    auto& initObject = SceneObject::Create("Init");
    // The check is added before Init on the same object, because Init receives a reference to it.
    auto& check = initObject.AddComponent<CheckForUpdate>();
    check.viewTemplate = Engine::Templates::Get("CheckForUpdateView");
    check.manualCheck = false;
    auto& init = initObject.AddComponent<Init>();
    init._checkforUpdate = check;
    // Made without a parent, so the text stands at the top level of the scene and not under the
    // "Init" object.
    W::LocalText(nullptr, "loadingText", "Shared", "LOADING");
}

} // namespace

// Has to run before the scene "Init" is first asked for.
void RegisterInitScene() {
    Engine::Scenes::Register("Init", BuildInit);
}

} // namespace Builders
