#include "app/Options.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Console.h"
#include "engine/core/EngineLoop.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/localization/Localization.h"
#include "engine/platform/Platform.h"
#include "network/NetworkClient.h"
#include "scenes/SceneRegistry.h"

#include <cstdio>
#include <iostream>
#include <random>

int main(int argc, char** argv) {
    App::Options options;
    if (auto error = App::ParseOptions(argc, argv, options)) {
        std::cerr << "boardgames: " << *error << "\n" << App::Usage();
        return 2;
    }
    if (options.help) {
        std::cout << App::Usage();
        return 0;
    }
    if (!options.logFile.empty() && !Engine::Console::UseFile(options.logFile)) {
        std::cerr << "boardgames: cannot open the log file " << options.logFile << "\n";
        return 2;
    }

    const uint32_t seed = options.seed ? *options.seed : std::random_device{}();
    std::shared_ptr<Engine::IClock> clock;
    if (options.virtualTime)
        clock = std::make_shared<Engine::VirtualClock>();
    else
        clock = std::make_shared<Engine::RealClock>();
    Engine::EngineLoop::Initialize(clock, seed);
    Engine::Console::Info("boardgames " + Engine::Application::Version() + ", random seed " +
                          std::to_string(seed));
    if (!options.dataDir.empty()) Engine::Application::SetDataDir(options.dataDir);
    Engine::Application::SetOpenUrlsForReal(options.openUrls);

    Engine::Platform::UseRealServices(options.caFile);
    if (!options.server.empty()) Game::Network::NetworkClient::SetServerOverride(options.server);
    Engine::L10n::Localization::SelectStartupLocale(
        options.locale.empty() ? std::nullopt : std::optional<std::string>(options.locale));

    Builders::RegisterAll();
    Engine::Scenes::LoadAsync("Init");

    const int64_t startNs = Engine::Clock::MonotonicNs();
    std::function<bool()> stop;
    if (options.seconds) {
        const int64_t limitNs = static_cast<int64_t>(*options.seconds * 1e9);
        stop = [startNs, limitNs] { return Engine::Clock::MonotonicNs() - startNs >= limitNs; };
    }
    Engine::EngineLoop::Run(stop);
    Engine::EngineLoop::Shutdown();
    return 0;
}
