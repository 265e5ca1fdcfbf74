/*
 * Asks the server for the game settings and, when they announce an update, shows a popup offering
 * it. Check starts CheckFlow, which waits for the network client, fetches the settings and ends in
 * ShowPopup, in ShowRetry or with the flag cleared. _isChecking stays true while a popup awaits
 * the player's decision, so whoever polls IsChecking is held back until then. CheckForUpdateView
 * fills in the texts and sends its button clicks back to the CheckForUpdate that created it.
 */
#include "foundation/CheckForUpdate.h"
#include "engine/core/Application.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundation/AudioManager.h"
#include "foundation/InfoPopup.h"
#include "foundation/Log.h"
#include "network/NetworkClient.h"
#include "network/settings/GameSettingsService.h"
#include "shop/MarketIntentsController.h"
#include "network/rest/ServiceHandler.h"

using Engine::L10n::Localization;
using Game::Network::NetworkClient;

void CheckForUpdate::Start() {
    if (!manualCheck) Check();
}

void CheckForUpdate::Check() {
    // The flow is static and holds a Ref, so it can notice after a wait that the component is
    // gone.
    Engine::StartFlow(*this, CheckFlow(Engine::Ref<CheckForUpdate>(*this)));
}

Engine::Task<> CheckForUpdate::CheckFlow(Engine::Ref<CheckForUpdate> self) {
    self->_isChecking = true;
    // Polls every 100 ms, with no limit on the number of tries.
    while (!NetworkClient::HasInstance() || !NetworkClient::Instance().IsReady())
        co_await Engine::Tasks::Delay(100);
    auto handler = NetworkClient::Instance().ServiceHandler();
    namespace Settings = Game::Network::Rest::Services::GameSettings::Models;
    Settings::RequestResult<Settings::GameSettingsResponse> result;
    try {
        result = co_await handler->GameSettingsService().GetGameSettingsAsync();
    } catch (const std::exception& e) {
        // an answer that is not the settings (not JSON, say) counts as a failed request
        Logger::Log::Error(std::string("CheckForUpdate:: ") + e.what());
    }
    // The component may have been destroyed during the waits above, so the Ref is resolved anew
    // before any member is touched.
    CheckForUpdate* check = self.Get();
    if (!check) co_return;
    if (!result.Success) {
        // nothing to compare against: ask the player to try again; the start-up keeps waiting
        check->ShowRetry();
        co_return;
    }
    if (result.Data.IsUpdateAvailable())
        check->ShowPopup();
    else
        check->_isChecking = false;
}

void CheckForUpdate::ShowRetry() {
    if (!NetworkClient::HasInstance() || !NetworkClient::Instance().infoPopup) return;
    auto& popup = Engine::Instantiate<InfoPopup>(NetworkClient::Instance().infoPopup);
    Engine::Ref<CheckForUpdate> self(*this);
    popup.Setup(Localization::GetString("Errors", "NO_CONNECTION"), NetworkClient::Instance().networkIcon,
                Localization::GetString("Shared", "TRY_AGAIN"), nullptr);
    // The button closes the popup; the close, by the button or the back key, is the retry.
    popup.AddActionsOnClose([self] {
        if (auto* c = self.Get()) c->Check();
    });
}

void CheckForUpdate::ShowPopup() {
    if (!viewTemplate) return;
    const auto& settings =
        NetworkClient::Instance().ServiceHandler()->GameSettingsService().CurrentSettings();
    if (!settings) return;
    auto& view = Engine::Instantiate<CheckForUpdateView>(viewTemplate);
    // GetBase finds the popup through this reference, so it has to be set before the close action
    // is attached below.
    _viewInstance = view;
    view.Setup(*this, *settings);
    // The template is not closable; the back key still closes it. Then "later" holds while the installed
    // version is still allowed; otherwise the popup comes back.
    if (BasePopup* base = GetBase()) {
        Engine::Ref<CheckForUpdate> self(*this);
        // Taken by value, because the close action runs long after this function and its settings
        // reference have ended.
        const bool allowed = settings->IsAllowedToEnter();
        // A mandatory update thus cannot be dismissed: each close builds a new popup, which
        // carries the same kind of action.
        base->AddActionsOnClose([self, allowed] {
            CheckForUpdate* c = self.Get();
            if (!c) return;
            if (allowed)
                c->_isChecking = false;
            else
                c->ShowPopup();
        });
    }
}

BasePopup* CheckForUpdate::GetBase() const {
    return PopupOf(_viewInstance);
}

void CheckForUpdate::UpdateNow() {
    if (Game::Shop::MarketIntentsController::HasInstance())
        Game::Shop::MarketIntentsController::Instance().OpenAppInMarket();
}

void CheckForUpdate::UpdateLater() {
    if (BasePopup* base = GetBase()) base->Close(); // its close action clears the flag
    // Covers the case where GetBase finds no popup and so no close action runs.
    _isChecking = false;
}

void CheckForUpdateView::Setup(
    CheckForUpdate& check,
    const Game::Network::Rest::Services::GameSettings::Models::GameSettingsResponse& settings) {
    // The view keeps its own copy, since UpdateChangeLog reads the notes again whenever the
    // language changes.
    _packet = settings;
    if (auto* t = currentVersionTxt.Get()) t->SetText(Engine::Application::Version());
    if (auto* t = allowedVersionTxt.Get()) t->SetText(settings.AllowedVersion);
    if (auto* t = latestVersionTxt.Get()) t->SetText(settings.LatestVersion);
    UpdateChangeLog();
    if (auto* later = updateLaterBtn.Get()) {
        later->GameObject().SetActive(settings.IsAllowedToEnter());
        Engine::Ref<CheckForUpdate> ref(check);
        later->OnClick().AddListener([] { AudioManager::Click(); });
        later->OnClick().AddListener([ref] {
            if (auto* c = ref.Get()) c->UpdateLater();
        });
    }
    if (auto* now = updateNowBtn.Get()) {
        Engine::Ref<CheckForUpdate> ref(check);
        now->OnClick().AddListener([] { AudioManager::Click(); });
        // UpdateNow leaves the popup open and the flag set, so a player who comes back from the
        // market still finds it there.
        now->OnClick().AddListener([ref] {
            if (auto* c = ref.Get()) c->UpdateNow();
        });
    }
    // The handler captures this, so OnDestroy must remove it, or a later language change would
    // call into a destroyed view.
    _localeSubscription = Localization::SelectedLocaleChanged().Add(
        *this, [this](const Engine::L10n::Locale&) { UpdateChangeLog(); });
}

void CheckForUpdateView::UpdateChangeLog() {
    if (auto* t = changesTxt.Get()) t->SetText(_packet.UpdateLog(Localization::SelectedLocale().Code));
}

void CheckForUpdateView::OnDestroy() {
    Localization::SelectedLocaleChanged().Remove(_localeSubscription);
}
