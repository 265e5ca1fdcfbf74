#include "scenes/InitScene.h"
#include "engine/core/Scenes.h"
#include "foundation/DataHolder.h"
#include "foundation/FPSManager.h"
#include "foundation/Init.h"
#include "foundation/LoggerManager.h"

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

    SceneObject::Create("Init").AddComponent<Init>();
}
} // namespace

void RegisterInitScene() {
    Engine::Scenes::Register("Init", BuildInit);
}

} // namespace Builders
