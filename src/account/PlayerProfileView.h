#pragma once
#include "account/AvatarsSO.h"
#include "account/Models.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scenes.h"
#include "matches/GamesModels.h"
#include "network/settings/Models.h"

#include <string>
#include <vector>

namespace Engine::Ui {
class Button;
class Text;
} // namespace Engine::Ui

class AvatarView;
class ExpLevelView;
class PlayerProfileController;
class SelectAvatarPartView;

// A player's public profile: the menu's profile panel, the own-profile popup and another player's popup.
class PlayerProfileView : public Engine::Behaviour {
public:
    using UserProfilePacket = Game::Network::Rest::Services::UserProfile::Models::UserProfilePacket;
    using GameStatsResponse = Game::Network::Rest::Services::Games::Models::GameStatsResponse;
    using GameSettingsResponse = Game::Network::Rest::Services::GameSettings::Models::GameSettingsResponse;

    Engine::Template selectAvatarPartTemplate; // a SelectAvatarPartView
    std::vector<Engine::Ref<Engine::RectTransform>> rebuildRect;
    Engine::Ref<AvatarView> avatarView;
    Engine::Ref<Engine::Ui::Button> customizeAvatarBtn;
    Engine::Ref<Engine::Ui::Text> usernameText;
    Engine::Ref<Engine::Ui::Text> bioText;
    Engine::Ref<Engine::Ui::Text> accountAgeText;
    Engine::Ref<Engine::Ui::Text> totalWinsText;
    Engine::Ref<Engine::Ui::Button> updateIdBtn;
    Engine::Ref<Engine::Ui::Button> updateBioBtn;
    Engine::Ref<Engine::Ui::Button> openOptionsBtn;
    Engine::Ref<ExpLevelView> level;
    Engine::Ref<Engine::SceneObject> gameStatsHolder;
    Engine::Template gameStatTemplate; // a GameStatView
    Engine::Ref<Engine::SceneObject> loadingPanel;

    // Fills the view. Everything that can fail (the creation time) is read before anything is shown, so a
    // bad record leaves the view as it was.
    void Setup(PlayerProfileController& controller, const UserProfilePacket& packet,
               const std::vector<GameStatsResponse>& gameStats, const GameSettingsResponse& gameSettings,
               bool isEditable);
    void ClearFields();
    void SetLoadingActivation(bool value);
    void DestroyGameStatInstances();
    void UpdateUsername(const std::string& text);
    void UpdateBio(const std::string& text);
    void UpdateAvatar(AvatarItemRef avatarItem, AvatarCoverItemRef coverItem);

    void OpenCustomizeAvatarSelection();
    void OpenAvatarCustomize();
    void OnChangeAvatar(AvatarItemRef item);
    void OpenAvatarFrameCustomize();
    void OnChangeAvatarFrame(AvatarCoverItemRef item);

    // "{0} {1}": hours under one day, else whole days rounded half to even, with the unit of "Shared".
    static std::string AccountAgeText(Engine::Text::TimeSpan age);

    void OnEnable() override;
    void OnDestroy() override;

private:
    void SetEditButtons(bool isEditable, const UserProfilePacket& packet);
    void StopAvatarSubscription();
    void StopFrameSubscription();
    Engine::Routine RebuildLayouts();
    // The layouts are rebuilt once the view is shown (the profile tab may be hidden when the data comes).
    void RebuildLayoutsWhenShown();
    bool _rebuildWhenShown = false;

    Engine::Ref<PlayerProfileController> _controller;
    Engine::Ref<SelectAvatarPartView> _selectAvatarPartInstance;
    Engine::Subscription _avatarSubscription;
    Engine::Subscription _frameSubscription;
};
