#include "scenes/InitScene.h"
#include "engine/core/Scenes.h"
#include "foundation/DataHolder.h"
#include "foundation/FPSManager.h"
#include "foundation/Init.h"
#include "foundation/LoggerManager.h"
#include "foundation/RemoteAssetUpdater.h"
#include "foundation/RemoteAssetsManager.h"
#include "foundation/ThemeManager.h"

namespace Builders {

namespace {
void BuildInit() {
    using Engine::SceneObject;
    // The persistent managers the start-up reaches live in the first scene.
    auto& logger = SceneObject::Create("LoggerManager").AddComponent<Logger::LoggerManager>();
    // Our choice: general levels and network problems on, routine network traffic off.
    logger.logInfo = true;
    logger.logWarning = true;
    logger.logError = true;
    logger.logNetworkInfo = false;
    logger.logNetworkWarning = true;
    logger.logNetworkError = true;

    SceneObject::Create("DataHolder").AddComponent<DataHolder>();

    auto& fps = SceneObject::Create("FPSManager").AddComponent<FPSManager>();
    fps.FPS = 60; // our choice: the phone's usual rate

    SceneObject::Create("RemoteAssetsManager").AddComponent<RemoteAssetsManager>();
    auto& updater = SceneObject::Create("RemoteAssetUpdater").AddComponent<RemoteAssetUpdater>();
    updater.clearCacheOnStart = false; // our choice: keep what was downloaded

    // Switched off (ThemeManager::IS_ACTIVE); the references are those of assets/remote/catalog.json.
    auto& themes = SceneObject::Create("ThemeManager").AddComponent<Game::Theme::ThemeManager>();
    themes.themes = {Game::Theme::AssetReferenceTheme("Theme_Classic"),
                     Game::Theme::AssetReferenceTheme("Theme_Dark"),
                     Game::Theme::AssetReferenceTheme("Theme_Light")};
    themes.defaultThemeId = "classic";

    SceneObject::Create("Init").AddComponent<Init>();
}
} // namespace

void RegisterInitScene() {
    Engine::Scenes::Register("Init", BuildInit);
}

} // namespace Builders
