#pragma once
#include "account/AvatarsSO.h"
#include "account/Models.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Scenes.h"
#include "engine/core/Task.h"
#include "foundation/BasePopup.h"
#include "network/settings/Models.h"

#include <cstdint>
#include <optional>
#include <string>

class AvatarView;
class ChangeBioController;
class ChangeIDController;
class OptionsMainController;
class PlayerProfileView;

// The profile screen of the menu: refreshes the own account every time the menu opens (the cached record,
// "user_id", the coin mirror, the header avatar), fills the menu's profile panel, and opens the own and
// other players' profile popups.
class PlayerProfileController : public Engine::Behaviour, public IPopupController {
public:
    using PlayerSchema = Game::Network::Rest::Services::Authentication::Models::PlayerSchema;
    using GameSettingsResponse = Game::Network::Rest::Services::GameSettings::Models::GameSettingsResponse;

    Engine::Template viewTemplate; // the profile popup, a PlayerProfileView
    Engine::Ref<PlayerProfileView> profilePanel;
    Engine::Ref<AvatarView> avatarView;

    int Priority() const override { return 1; }
    std::string Id() const override { return "PLAYER_PROFILE"; }
    BasePopup* GetBase() const override;

    Engine::Task<> ReloadProfileAsync();
    Engine::Task<> InitData();
    void OpenProfile();
    void OpenUserProfile(const std::string& username);
    void StartNewId(const std::string& currentValue);
    void StartNewBio(const std::string& currentValue);
    void OpenOptions();
    void SetCoin(int32_t coin);
    void ChangeAvatar(AvatarItemRef item);
    void ChangeAvatarCover(AvatarCoverItemRef item);
    void OnUpdateId(const std::string& text);
    void OnUpdateBio(const std::string& text);

    const std::optional<PlayerSchema>& CurrentProfile() const { return _currentProfile; }
    PlayerProfileView* ViewInstance() const;
    bool IsOpening() const { return _isOpening; }

    void Start() override;
    void OnDestroy() override;

private:
    // The cached settings, else fetched (and cached); none when neither gives them.
    static Engine::Task<std::optional<GameSettingsResponse>> GetGameSettings();
    Engine::Task<> OpenProfileFlow(Engine::Ref<PlayerProfileView> view, uint64_t opening);
    Engine::Task<> OpenUserProfileFlow(Engine::Ref<PlayerProfileView> view, uint64_t opening,
                                       std::string username);
    Engine::Task<> ChangeAvatarFlow(AvatarItemRef item);
    Engine::Task<> ChangeAvatarCoverFlow(AvatarCoverItemRef item);
    // Starts an opening: closes an earlier popup and makes a new one; the opening's number, or 0 when busy.
    uint64_t BeginOpening(Engine::Ref<PlayerProfileView>& view);
    void EndOpening(uint64_t opening);
    bool IsCurrent(const Engine::Ref<PlayerProfileView>& view) const;

    Engine::Ref<PlayerProfileView> _viewInstance;
    std::optional<PlayerSchema> _currentProfile;
    Engine::Ref<ChangeBioController> _changeBioController;
    Engine::Ref<ChangeIDController> _changeIDController;
    Engine::Ref<OptionsMainController> _optionsMainController;
    Engine::Subscription _bioSubscription;
    Engine::Subscription _idSubscription;
    bool _isOpening = false;
    uint64_t _opening = 0;
};
