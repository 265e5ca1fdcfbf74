/*
 * Turns the command line into a running game: options first, then the data folder, the log and the
 * clock, then services, scenes and the optional window. Both ways of playing, a script or typed
 * commands, go through one Host whose step takes in the window's events and runs a frame. The
 * teardown at the end mirrors that set-up and depends on its order.
 */
#include "app/FrameStepper.h"
#include "app/Options.h"
#include "app/ScriptRunner.h"
#include "app/TerminalPresenter.h"
#include "app/WindowPresenter.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Console.h"
#include "engine/core/EngineLoop.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/localization/Localization.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Purchases.h"
#include "network/NetworkClient.h"
#include "shop/StandInPurchaseProvider.h"
#include "scenes/SceneRegistry.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <unistd.h>

// Returns 2 when the start-up fails, 0 after help or a terminal session, and otherwise the
// script's own exit code.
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
    std::vector<std::string> script;
    if (!options.script.empty()) {
        auto lines = App::ReadLines(options.script);
        if (!lines) {
            std::cerr << "boardgames: cannot read the script " << options.script << "\n";
            return 2;
        }
        script = std::move(*lines);
    }
    // Comes before the log file is chosen, because LogFileOf is given DataDir().
    if (!options.dataDir.empty()) Engine::Application::SetDataDir(options.dataDir);
    if (const std::string logFile = App::LogFileOf(options, Engine::Application::DataDir());
        !logFile.empty()) {
        std::error_code ignored;
        // Only the folder of a log path the user did not name is created. An error here is
        // dropped, since UseFile below reports a log that cannot be opened.
        if (options.logFile.empty())
            std::filesystem::create_directories(std::filesystem::path(logFile).parent_path(), ignored);
        if (!Engine::Console::UseFile(logFile)) {
            std::cerr << "boardgames: cannot open the log file " << logFile << "\n";
            return 2;
        }
        if (options.logFile.empty()) std::cerr << "boardgames: the log goes to " << logFile << "\n";
    }

    // A seed given as 0 still counts as given. The seed in use is logged, so a run that drew a
    // random one can be started again with the same number.
    const uint32_t seed = options.seed ? *options.seed : std::random_device{}();
    Engine::EngineLoop::Initialize(App::MakeClock(options), seed);
    Engine::Console::Info("boardgames " + Engine::Application::Version() + ", random seed " +
                          std::to_string(seed));
    Engine::Application::SetOpenUrlsForReal(options.openUrls);

    Engine::Platform::UseRealServices(options.caFile);
    if (options.standInStore) Engine::Platform::SetPurchases(std::make_shared<Game::Shop::StandInPurchaseProvider>());
    if (!options.server.empty()) Game::Network::NetworkClient::SetServerOverride(options.server);
    Engine::L10n::Localization::SelectStartupLocale(
        options.locale.empty() ? std::nullopt : std::optional<std::string>(options.locale));

    Builders::RegisterAll();
    Engine::Scenes::LoadAsync("Init");

    App::FrameStepper stepper(options.seconds);
    const bool visualOrder = isatty(STDOUT_FILENO) == 1;
    // The window, with --window: drawn in the presenter phase, its events taken in before each frame.
    std::shared_ptr<App::WindowPresenter> window;
    if (options.window) {
        try {
            window = std::make_shared<App::WindowPresenter>();
        } catch (const std::exception& e) {
            std::cerr << "boardgames: " << e.what() << "\n";
            return 2;
        }
        // The hook holds the window weakly, so window.reset() at the end really destroys it and a
        // frame run after that finds nothing to draw.
        Engine::EngineLoop::AddPhaseHook(Engine::Phase::Presenter, [weak = std::weak_ptr(window)] {
            if (auto w = weak.lock()) w->OnFrame();
        });
    }
    App::WindowPresenter* const shown = window.get();
    if (shown) {
        // asleep, the loop wakes for the window's events, and when the window asks for a frame
        stepper.WatchEvents(shown->EventFd());
        shown->SetWakeBy([&stepper](int64_t clockNs) { stepper.WakeBy(clockNs); });
    }
    // Events go in first, so that the frame that follows can act on them. The raw pointer is good
    // only until window.reset(), so no step may run after that.
    auto step = [&stepper, shown](bool paced) {
        if (shown) shown->PumpEvents();
        return stepper.Step(paced);
    };
    auto withWindow = [shown](App::Host& host) {
        if (shown) host.screenshot = [shown](const std::string& file) { return shown->Screenshot(file); };
    };
    int exitCode = 0;
    // The option decides, not the lines read: an empty script file still runs as a script and
    // opens no terminal.
    if (!options.script.empty()) {
        App::Host host;
        host.step = [step] { return step(false); };
        host.wakeBy = [&stepper](int64_t clockNs) { stepper.WakeBy(clockNs); };
        withWindow(host);
        host.print = [](const std::string& text) { std::cout << text << std::flush; };
        host.visualOrder = visualOrder;
        if (options.expectTimeout) host.expectTimeout = *options.expectTimeout;
        const App::ScriptResult result = App::RunScript(script, options.script, std::move(host));
        if (result.exitCode != 0) {
            std::cerr << "boardgames: " << result.message;
            if (!result.message.ends_with('\n')) std::cerr << "\n";
            std::cerr << std::flush;
        }
        exitCode = result.exitCode;
    } else {
        App::LineReader input(STDIN_FILENO);
        auto presenter = std::make_shared<App::TerminalPresenter>(
            std::cout, visualOrder, input.Attached() && isatty(STDIN_FILENO) == 1);
        // Unlike the window's hook, this one shares ownership, so the presenter outlives this
        // block and is still there for frames run during shutdown.
        Engine::EngineLoop::AddPhaseHook(Engine::Phase::Presenter, [presenter] { presenter->OnFrame(); });
        App::Host host;
        host.step = [step] { return step(false); };
        host.wakeBy = [&stepper](int64_t clockNs) { stepper.WakeBy(clockNs); };
        host.print = [presenter](const std::string& text) { presenter->Print(text); };
        // Between commands the loop sleeps while idle; a typed line wakes it.
        if (input.Attached()) stepper.WatchInput(STDIN_FILENO);
        host.visualOrder = visualOrder;
        withWindow(host);
        // The host is moved away here, so its fields must be set above. Its own step is unpaced;
        // only the one RunTerminal gets is paced.
        App::CommandRunner runner(std::move(host));
        App::RunTerminal(input, *presenter, runner, [step] { return step(true); });
    }
    Engine::EngineLoop::Shutdown();
    // The window's descriptor is dropped before the window goes, so the stepper is not left
    // watching one that may be closed.
    stepper.WatchEvents(-1);
    window.reset();
    Engine::Platform::Reset();
    // closing the transports drops their completions; what that frees may leave work behind
    Engine::EngineLoop::Shutdown();
    return exitCode;
}
