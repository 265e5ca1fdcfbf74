#pragma once
// What the reconnection and fault tests read of the running app.
#include "engine/core/Console.h"
#include "engine/json/Json.h"
#include "engine/localization/Localization.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiTree.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"
#include "network/socket/SocketHandler.h"

#include <string>

namespace Probes {

inline bool SocketUp() {
    if (!Game::Network::NetworkClient::HasInstance()) return false;
    const auto& socket = Game::Network::NetworkClient::Instance().SocketHandler();
    return socket && socket->IsConnected();
}

// Saves a token pair of the test API's answer, as a sign-in would.
inline void SavePair(const Engine::Json::Value& user) {
    Game::Network::Rest::ServiceHandler::SetAccessToken(user.value("token", std::string()));
    Game::Network::Rest::ServiceHandler::SetRefreshToken(user.value("refreshToken", std::string()));
}

inline std::string NoConnectionText() {
    return Engine::L10n::Localization::GetString("Errors", "NO_CONNECTION");
}

// The button of a shown message popup whose text is "NO_CONNECTION" and whose button reads "TRY_AGAIN"; a
// dead Ref when there is none.
inline Engine::Ref<Engine::SceneObject> NoConnectionRetry() {
    const std::string message = NoConnectionText();
    const std::string retry = Engine::L10n::Localization::GetString("Shared", "TRY_AGAIN");
    const auto widgets = Engine::Ui::UiTree::VisibleWidgets();
    Engine::Ref<Engine::SceneObject> found;
    for (const auto& text : widgets) {
        const std::string suffix = "/infoText";
        if (text.kind != Engine::Ui::WidgetKind::Text || text.text != message) continue;
        if (text.path.size() < suffix.size() ||
            text.path.compare(text.path.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string button = text.path.substr(0, text.path.size() - suffix.size()) + "/btn";
        for (const auto& w : widgets)
            if (w.kind == Engine::Ui::WidgetKind::Button && w.path == button && w.text == retry &&
                w.interactable)
                found = w.object; // the last one drawn is on top
    }
    return found;
}

inline bool Logged(const std::string& text) {
    return Engine::Console::CapturedContains(text);
}

} // namespace Probes
