/*
 * Runs start-up as one coroutine that resets leftover navigation keys, waits for the network
 * client and the update check, refreshes the login, reloads the socket and fetches the game
 * settings until that succeeds. Only then does it choose between the login scene and the menu. The
 * settings loop and the retry popup talk through one flag, which the loop clears and the popup's
 * close sets.
 */
#include "foundation/Init.h"
#include "account/AuthenticationService.h"
#include "engine/localization/Localization.h"
#include "foundation/CheckForUpdate.h"
#include "foundation/DataHolder.h"
#include "foundation/InfoPopup.h"
#include "foundation/SaveManager.h"
#include "foundation/SceneLoader.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"
#include "network/settings/GameSettingsService.h"
#include "engine/json/Json.h"

using Game::Network::NetworkClient;
using Game::Network::Rest::ServiceHandler;

// A missing token and an empty one both count as a new user. StartUp asks this last, so the answer
// reflects the token left after the refresh.
bool Init::IsNewUser() {
    auto token = ServiceHandler::AccessToken();
    return !token || token->empty();
}

void Init::Start() {
    StartRoutine(StartUp());
}

Engine::Routine Init::StartUp() {
    co_await Engine::WaitSeconds{0.5};
    SaveManager::Set<bool>("move_to_games_list", false);
    SaveManager::Remove("last_chat_user");
    SaveManager::Remove("last_chat_group");

    co_await Engine::WaitUntil{
        [] { return NetworkClient::HasInstance() && NetworkClient::Instance().IsReady(); }};
    // A null reference ends the wait, so a scene without an update check still starts.
    co_await Engine::WaitWhile{[this] {
        CheckForUpdate* check = _checkforUpdate.Get();
        return check && check->IsChecking();
    }};

    {
        auto refresh = NetworkClient::Instance().ServiceHandler()->AuthenticationService().RefreshAuth();
        co_await Engine::WaitForTask(refresh);
    }
    NetworkClient::Instance().ReloadSocket();

    // Only a successful answer is cached; without settings the player is asked to try again.
    for (;;) {
        auto settings =
            NetworkClient::Instance().ServiceHandler()->GameSettingsService().GetGameSettingsAsync();
        co_await Engine::WaitForTask(settings);
        // The fault test comes first, so Result is read only from a task that did not fault.
        if (!settings.IsFaulted() && settings.Result().Success) {
            if (DataHolder::HasInstance())
                DataHolder::Instance()
                    .AddLoadedData<Game::Network::Rest::Services::GameSettings::Models::GameSettingsResponse>(
                        Engine::Json::ToText(settings.Result().Data));
            break;
        }
        // Cleared before asking, because AskToRetrySettings may set the flag at once; clearing it
        // afterwards would leave the wait below without an end.
        _settingsRetryAsked = false;
        AskToRetrySettings();
        co_await Engine::WaitUntil{[this] { return _settingsRetryAsked; }};
    }

    if (!SceneLoader::HasInstance()) co_return;
    if (IsNewUser())
        SceneLoader::Instance().LoadScene("Login", true, std::nullopt, true);
    else
        SceneLoader::Instance().LoadMenu();
}

void Init::AskToRetrySettings() {
    // Without a popup template the player cannot be asked, so the request is simply repeated.
    if (!NetworkClient::Instance().infoPopup) {
        _settingsRetryAsked = true;
        return;
    }
    auto& popup = Engine::Instantiate<InfoPopup>(NetworkClient::Instance().infoPopup);
    // The popup can outlive this object, so its callback holds a reference that is checked when it
    // runs.
    Engine::Ref<Init> self(*this);
    popup.Setup(Engine::L10n::Localization::GetString("Errors", "NO_CONNECTION"),
                NetworkClient::Instance().networkIcon,
                Engine::L10n::Localization::GetString("Shared", "TRY_AGAIN"), nullptr);
    // The button closes the popup; the close, by the button or the back key, is the retry.
    popup.AddActionsOnClose([self] {
        if (auto* i = self.Get()) i->_settingsRetryAsked = true;
    });
}
