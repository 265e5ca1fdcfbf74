/*
 * Loads the player's own account and fills the profile panel, and opens profile popups for this
 * player or for another one. Start subscribes to the id and bio editors and begins a reload; a
 * changed id, bio, avatar or cover leads to another reload, so the display follows the server.
 * Opening a popup takes a number from BeginOpening, loads profile, settings and statistics in
 * turn, then fills the view and releases the opening flag. _currentProfile and the saved user_id
 * are written by the reload and used by the later flows.
 */
#include "account/PlayerProfileController.h"
#include "account/AvatarView.h"
#include "account/ChangeBioController.h"
#include "account/ChangeIDController.h"
#include "account/PlayerProfileView.h"
#include "account/UserProfileService.h"
#include "account/WealthManager.h"
#include "foundation/DataHolder.h"
#include "foundation/Log.h"
#include "foundation/OptionsMainController.h"
#include "foundation/SaveManager.h"
#include "matches/GamesService.h"
#include "network/NetworkClient.h"
#include "network/settings/GameSettingsService.h"
#include "network/rest/ServiceHandler.h"
#include "engine/json/Json.h"

namespace {
using Game::Network::Rest::Services::Authentication::Models::UpdateProfileParams;

// Gives null while there is no network client, so each flow checks it before its first request.
std::shared_ptr<Game::Network::Rest::ServiceHandler> Handler() {
    if (!Game::Network::NetworkClient::HasInstance()) return nullptr;
    return Game::Network::NetworkClient::Instance().ServiceHandler();
}

// A record the flows can go on with: one without an id cannot be saved, compared or asked for again.
bool HasId(const std::string& id, const std::string& where, const std::string& what) {
    if (!id.empty()) return true;
    Logger::Log::Error("PlayerProfileController:: " + where + ":: the " + what + " has no id");
    return false;
}
} // namespace

PlayerProfileView* PlayerProfileController::ViewInstance() const {
    return _viewInstance.Get();
}

// Null when no popup is open; BeginOpening relies on that to know whether there is an old one to
// close.
BasePopup* PlayerProfileController::GetBase() const {
    auto* view = _viewInstance.Get();
    return view ? view->GetComponent<BasePopup>() : nullptr;
}

void PlayerProfileController::Start() {
    // The editors and the options controller are found once here. One that is missing leaves its
    // Ref empty, and the methods that use it then do nothing.
    _changeBioController = Engine::Ref<ChangeBioController>(Engine::Scenes::FindFirst<ChangeBioController>());
    _changeIDController = Engine::Ref<ChangeIDController>(Engine::Scenes::FindFirst<ChangeIDController>());
    _optionsMainController =
        Engine::Ref<OptionsMainController>(Engine::Scenes::FindFirst<OptionsMainController>());
    if (auto* bio = _changeBioController.Get())
        _bioSubscription =
            bio->OnUpdateBio.Add(*this, [this](const std::string& text) { OnUpdateBio(text); });
    if (auto* id = _changeIDController.Get())
        _idSubscription = id->OnChangeID.Add(*this, [this](const std::string& text) { OnUpdateId(text); });
    // Clears the panel first, because the reload started next fills it only after several answers
    // have arrived.
    if (auto* panel = profilePanel.Get()) panel->ClearFields();
    Engine::StartFlow(*this, InitData());
}

// The handlers capture this, so they are taken off the editors with the ids kept from Start before
// the object goes away.
void PlayerProfileController::OnDestroy() {
    if (auto* bio = _changeBioController.Get()) bio->OnUpdateBio.Remove(_bioSubscription);
    if (auto* id = _changeIDController.Get()) id->OnChangeID.Remove(_idSubscription);
}

// Returns settings already held by DataHolder without a request. Otherwise it asks the server and
// stores a successful answer there for later calls. An empty optional means that neither source
// had them, and callers stop there.
Engine::Task<std::optional<PlayerProfileController::GameSettingsResponse>>
PlayerProfileController::GetGameSettings() {
    GameSettingsResponse settings;
    if (DataHolder::HasInstance() && DataHolder::Instance().GetLoadedData(settings)) co_return settings;
    auto handler = Handler();
    if (!handler) co_return std::nullopt;
    auto resultCall = handler->GameSettingsService().GetGameSettingsAsync();
    auto result = co_await resultCall;
    if (!result.Success) co_return std::nullopt;
    if (DataHolder::HasInstance())
        DataHolder::Instance().AddLoadedData<GameSettingsResponse>(Engine::Json::ToText(result.Data));
    co_return result.Data;
}

Engine::Task<> PlayerProfileController::InitData() {
    auto flow = ReloadProfileAsync();
    co_await flow;
}

// Works in two stages. The account record updates the stored data, the header and the coins at
// once; the public profile, settings and statistics then fill the panel. If a later request fails,
// what the first stage applied stays in place.
Engine::Task<> PlayerProfileController::ReloadProfileAsync() {
    auto handler = Handler();
    if (!handler) co_return;
    auto accountCall = handler->UserProfileService().GetProfile();
    auto account = co_await accountCall;
    // Checked before anything is stored, so an empty id never overwrites the saved user_id.
    if (!account.Success || !HasId(account.Data.Id, "ReloadProfileAsync", "account record")) co_return;

    const PlayerSchema& record = account.Data;
    if (DataHolder::HasInstance())
        DataHolder::Instance().AddLoadedData<PlayerSchema>(Engine::Json::ToText(record));
    // From here on OpenProfileFlow skips its own reload, even if the requests below fail.
    _currentProfile = record;
    // Must be saved before the profile request below, which reads the id back from SaveManager.
    SaveManager::Set<std::string>("user_id", record.Id);
    if (auto* header = avatarView.Get()) header->Setup(record.Details.Avatar, record.Details.AvatarCover);
    SetCoin(record.Coin);

    const std::string userId = SaveManager::Get<std::string>("user_id");
    auto profileCall = handler->UserProfileService().GetProfile(userId);
    auto profile = co_await profileCall;
    if (!profile.Success || !HasId(profile.Data.Id, "ReloadProfileAsync", "profile")) co_return;
    auto settingsCall = GetGameSettings();
    auto settings = co_await settingsCall;
    if (!settings) co_return;
    auto statsCall = handler->GamesService().GetGameStats();
    auto stats = co_await statsCall;
    if (!stats.Success) co_return;
    // Reached only when all the data has arrived, so the panel is not filled in part. A successful
    // statistics answer without data becomes an empty list.
    if (auto* panel = profilePanel.Get())
        panel->Setup(*this, profile.Data,
                     stats.Data.value_or(
                         std::vector<Game::Network::Rest::Services::Games::Models::GameStatsResponse>{}),
                     *settings, true);
}

// Returns 0 when an opening is already running or there is no template, and otherwise a number
// from 1 upwards. Callers must treat 0 as a refusal, since the view reference is then not set.
uint64_t PlayerProfileController::BeginOpening(Engine::Ref<PlayerProfileView>& view) {
    if (_isOpening || !viewTemplate) return 0;
    _isOpening = true;
    // Raised before the old popup is closed. If the old one has number 4, this opening is 5; the
    // close action of number 4 then no longer matches in EndOpening and leaves the new opening's
    // flag alone.
    const uint64_t opening = ++_opening;
    if (auto* old = GetBase()) old->Close();
    auto& created = Engine::Instantiate<PlayerProfileView>(viewTemplate);
    view = Engine::Ref<PlayerProfileView>(created);
    _viewInstance = view;
    // The popup appears in its loading state at once; the flow switches that off after Setup.
    created.SetLoadingActivation(true);
    if (auto* popup = created.GetComponent<BasePopup>()) {
        Engine::Ref<PlayerProfileController> self(*this);
        // Closing this popup frees the flag only while no later opening holds it.
        popup->AddActionsOnClose([self, opening] {
            // Needed for a flow that stops early, since such a flow does not call EndOpening
            // itself: closing its popup makes the next opening possible.
            if (auto* c = self.Get()) c->EndOpening(opening);
        });
    }
    return opening;
}

// Ignores numbers of earlier openings. Calling it twice for the same opening, on completion and
// again on close, does no harm while no newer one has begun.
void PlayerProfileController::EndOpening(uint64_t opening) {
    if (opening == _opening) _isOpening = false;
}

// The flows ask this after each wait, because the popup may have been closed or replaced
// meanwhile.
bool PlayerProfileController::IsCurrent(const Engine::Ref<PlayerProfileView>& view) const {
    return view && view == _viewInstance;
}

// The flag is taken here, before the flow starts, so a second tap during loading returns without
// creating another popup.
void PlayerProfileController::OpenProfile() {
    Engine::Ref<PlayerProfileView> view;
    const uint64_t opening = BeginOpening(view);
    if (!opening) return;
    Engine::StartFlow(*this, OpenProfileFlow(view, opening));
}

Engine::Task<> PlayerProfileController::OpenProfileFlow(Engine::Ref<PlayerProfileView> view,
                                                        uint64_t opening) {
    auto handler = Handler();
    if (!handler) co_return;
    // No account has been loaded yet, so the user_id read below may not have been saved either; a
    // reload is tried first.
    if (!_currentProfile) {
        // whatever the reload's outcome, the popup goes on
        try {
            auto flow = InitData();
            co_await flow;
        } catch (const Engine::OperationCanceledError&) {
            throw;
        } catch (const std::exception& e) {
            Logger::Log::Error(std::string("PlayerProfileController:: OpenProfile:: ") + e.what());
        }
        if (!IsCurrent(view)) co_return;
    }
    const std::string userId = SaveManager::Get<std::string>("user_id");
    auto profileCall = handler->UserProfileService().GetProfile(userId);
    auto profile = co_await profileCall;
    // The view is tested first, so that for a closed popup the answer is dropped without logging a
    // missing id.
    if (!IsCurrent(view) || !profile.Success || !HasId(profile.Data.Id, "OpenProfile", "profile")) co_return;
    auto settingsCall = GetGameSettings();
    auto settings = co_await settingsCall;
    if (!IsCurrent(view) || !settings) co_return;
    auto statsCall = handler->GamesService().GetGameStats();
    auto stats = co_await statsCall;
    if (!IsCurrent(view) || !stats.Success) co_return;
    // No null check is needed: the IsCurrent test just above has passed and there is no wait in
    // between.
    auto* popup = view.Get();
    popup->Setup(
        *this, profile.Data,
        stats.Data.value_or(std::vector<Game::Network::Rest::Services::Games::Models::GameStatsResponse>{}),
        *settings, true);
    popup->SetLoadingActivation(false);
    // Frees the flag while the popup is still open, so a further opening can now replace it.
    EndOpening(opening);
}

void PlayerProfileController::OpenUserProfile(const std::string& username) {
    Engine::Ref<PlayerProfileView> view;
    const uint64_t opening = BeginOpening(view);
    if (!opening) return;
    Engine::StartFlow(*this, OpenUserProfileFlow(view, opening, username));
}

// Takes one request more than the own profile: the name is turned into an id first, and the rest
// works with ids. The name is held by value because the caller's string may be gone while the flow
// waits.
Engine::Task<> PlayerProfileController::OpenUserProfileFlow(Engine::Ref<PlayerProfileView> view,
                                                            uint64_t opening, std::string username) {
    auto handler = Handler();
    if (!handler) co_return;
    auto idCall = handler->UserProfileService().GetUserId(username);
    auto id = co_await idCall;
    if (!IsCurrent(view) || !id.Success || !HasId(id.Data.Id, "OpenUserProfile", "user id answer")) co_return;
    auto profileCall = handler->UserProfileService().GetProfile(id.Data.Id);
    auto profile = co_await profileCall;
    if (!IsCurrent(view) || !profile.Success || !HasId(profile.Data.Id, "OpenUserProfile", "profile"))
        co_return;
    auto settingsCall = GetGameSettings();
    auto settings = co_await settingsCall;
    if (!IsCurrent(view) || !settings) co_return;
    // Statistics are asked for with the id from the loaded profile; the own-profile flows call the
    // same method without an argument.
    auto statsCall = handler->GamesService().GetGameStats(profile.Data.Id);
    auto stats = co_await statsCall;
    if (!IsCurrent(view) || !stats.Success) co_return;
    auto* popup = view.Get();
    // The last argument is false here and true in the two flows for the player's own profile.
    popup->Setup(
        *this, profile.Data,
        stats.Data.value_or(std::vector<Game::Network::Rest::Services::Games::Models::GameStatsResponse>{}),
        *settings, false);
    popup->SetLoadingActivation(false);
    EndOpening(opening);
}

void PlayerProfileController::StartNewId(const std::string& currentValue) {
    if (auto* c = _changeIDController.Get()) c->Open(currentValue);
}

void PlayerProfileController::StartNewBio(const std::string& currentValue) {
    if (auto* c = _changeBioController.Get()) c->Open(currentValue);
}

void PlayerProfileController::OpenOptions() {
    if (auto* options = _optionsMainController.Get()) options->OpenOptions();
}

void PlayerProfileController::SetCoin(int32_t coin) {
    // Without a WealthManager the amount is not kept anywhere else, apart from the account record
    // itself.
    if (WealthManager::HasInstance()) WealthManager::Instance().SetCoins(coin);
}

// The new text is ignored on purpose: the reload fetches the stored value, along with whatever
// else changed on the server.
void PlayerProfileController::OnUpdateId(const std::string&) {
    Engine::StartFlow(*this, ReloadProfileAsync());
}

void PlayerProfileController::OnUpdateBio(const std::string&) {
    Engine::StartFlow(*this, ReloadProfileAsync());
}

void PlayerProfileController::ChangeAvatar(AvatarItemRef item) {
    Engine::StartFlow(*this, ChangeAvatarFlow(std::move(item)));
}

void PlayerProfileController::ChangeAvatarCover(AvatarCoverItemRef item) {
    Engine::StartFlow(*this, ChangeAvatarCoverFlow(std::move(item)));
}

// Turns the chosen item into its server record, sends only that record's id, and then reloads. If
// the record or the network handler is missing, nothing is sent and no reload follows.
Engine::Task<> PlayerProfileController::ChangeAvatarFlow(AvatarItemRef item) {
    auto assetCall = AvatarsSO::GetAvatarServerResponse(item);
    auto asset = co_await assetCall;
    auto handler = Handler();
    if (!asset || !handler) co_return;
    UpdateProfileParams body;
    // Only the avatar field is set in this request; the cover has its own flow below.
    body.AvatarId = asset->Id;
    auto resultCall = handler->UserProfileService().UpdateProfile(body);
    auto result = co_await resultCall;
    // Puts the accepted avatar into the held record at once, so _currentProfile is right before
    // the reload's answer arrives. Without a loaded account there is nothing to patch.
    if (result.Success && _currentProfile) _currentProfile->Details.Avatar = *asset;
    // Runs after a refused update too, which brings the display back to what the server holds.
    Engine::StartFlow(*this, ReloadProfileAsync());
}

Engine::Task<> PlayerProfileController::ChangeAvatarCoverFlow(AvatarCoverItemRef item) {
    // Covers have a lookup of their own, and the result goes into AvatarCoverId; the remaining
    // steps match the avatar flow.
    auto assetCall = AvatarsSO::GetAvatarFrameServerResponse(item);
    auto asset = co_await assetCall;
    auto handler = Handler();
    if (!asset || !handler) co_return;
    UpdateProfileParams body;
    body.AvatarCoverId = asset->Id;
    auto resultCall = handler->UserProfileService().UpdateProfile(body);
    auto result = co_await resultCall;
    // Changes the cover alone and leaves the avatar in the held record as it was.
    if (result.Success && _currentProfile) _currentProfile->Details.AvatarCover = *asset;
    Engine::StartFlow(*this, ReloadProfileAsync());
}
