#include "engine/platform/IntentLauncher.h"
#include "engine/core/Application.h"
#include "engine/core/Console.h"

namespace Engine::Platform {
namespace {
struct State {
    std::vector<Intent> started;
    bool failing = false;
};
State& S() {
    static State s;
    return s;
}
} // namespace

bool IntentLauncher::StartActivity(const Intent& intent) {
    Console::Info("Intent: action=" + intent.Action + " data=" + intent.Data + " package=" + intent.Package);
    if (S().failing) {
        Console::Error("IntentLauncher:: StartActivity:: no activity found to handle the intent");
        return false;
    }
    S().started.push_back(intent);
    // On a desktop the store's link goes to whatever handles its scheme, when the run allows opening.
    Application::OpenWithDesktop(intent.Data);
    return true;
}
const std::vector<Intent>& IntentLauncher::Started() {
    return S().started;
}
void IntentLauncher::SetFailing(bool failing) {
    S().failing = failing;
}
void IntentLauncher::Reset() {
    S() = State{};
}

} // namespace Engine::Platform
