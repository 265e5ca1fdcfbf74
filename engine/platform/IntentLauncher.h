#pragma once
#include <string>
#include <vector>

namespace Engine::Platform {

struct Intent {
    std::string Action;
    std::string Data;
    std::string Package;
};

// Starts an activity of another app from an intent. Here it records and logs the intent, and hands its data
// to the desktop's handler when the run opens addresses for real; tests can make it fail the way a missing
// app does.
class IntentLauncher {
public:
    static constexpr const char* ActionView = "android.intent.action.VIEW";
    static constexpr const char* ActionEdit = "android.intent.action.EDIT";
    // False when no app handles the intent.
    static bool StartActivity(const Intent& intent);
    static const std::vector<Intent>& Started();
    static void SetFailing(bool failing);
    static void Reset();
};

} // namespace Engine::Platform
