#pragma once
#include "account/AvatarsSO.h"
#include "account/Models.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Event.h"
#include "engine/core/Task.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Engine::Ui {
class Button;
class InputField;
class Text;
class ToggleGroup;
} // namespace Engine::Ui

class AvatarView;
class ChangeAvatar;
class RegisterGuest;

// The guest registration form: user name, gender, the avatar chosen for the player, submit.
class RegisterGuestView : public Engine::Behaviour {
public:
    using AssetPacket = Game::Network::Rest::Services::Assets::Models::AssetPacket;
    using GenderType = Game::Network::Rest::Services::Authentication::Enums::GenderType;

    Engine::Ref<Engine::SceneObject> registerPage;
    // Shows the chosen avatar in its frame.
    Engine::Ref<AvatarView> avatar;
    Engine::Ref<Engine::Ui::Button> changeAvatarBtn;
    Engine::Ref<Engine::Ui::InputField> usernameField;
    // Two toggles whose objects are named "MALE" and "FEMALE".
    Engine::Ref<Engine::Ui::ToggleGroup> genderToggles;
    Engine::Ref<Engine::Ui::Text> resultText;
    Engine::Ref<Engine::Ui::Button> submitBtn;
    Engine::Color successResultColor = Engine::Color::White();
    Engine::Color failureResultColor = Engine::Color::White();

    static constexpr int MIN_USERNAME_LENGTH = 6;
    static constexpr int MAX_USERNAME_LENGTH = 12;

    bool CanSubmit = true;
    // The catalogue's avatar and frame chosen for the player; none until both server lists came.
    const AvatarItemRef& SelectedAvatar() const { return _selectedAvatar; }
    const AvatarCoverItemRef& SelectedAvatarCover() const { return _selectedAvatarCover; }

    void OpenPage();
    void ClosePage();
    void SetAvatar(const AssetPacket& avatarPacket, const AssetPacket& cover);
    void HideAvatar();
    void ShowAvatar();
    // The text is an entry of `table`, coloured for success or failure.
    void SetResultText(const std::string& table, const std::string& key, bool success);
    void ClearResultText();
    bool IsValidForSubmittion() const;
    GenderType GetSelectedGender() const;
    void UpdateSubmitBtnInteraction();
    void Init();
    void Submit();

    void Start() override;
    void Update() override;

private:
    Engine::Ref<RegisterGuest> _controller;
    AvatarItemRef _selectedAvatar;
    AvatarCoverItemRef _selectedAvatarCover;
};

// Registers a new player as a guest: loads the server's avatars and frames, picks an avatar at random and the
// default frame, sends the form and enters the menu.
class RegisterGuest : public Engine::Behaviour {
public:
    using AssetPacket = Game::Network::Rest::Services::Assets::Models::AssetPacket;
    using RegisterGuestParams = Game::Network::Rest::Services::Authentication::Models::RegisterGuestParams;

    // Each keeps what the server lists of one asset type; nothing when the list could not be had.
    Engine::Task<> LoadAvatars();
    Engine::Task<> LoadAvatarCovers();
    // Runs on its own; the form does not wait for it.
    void Register(RegisterGuestParams data);
    // The server's id of the listed asset with this client key; empty when the list has none.
    std::string GetAvatarServerId(const std::string& clientKey) const;
    std::string GetAvatarCoverServerId(const std::string& clientKey) const;
    // Opens the scene's avatar picker on the player avatars, with the given avatar (may be none) marked.
    void StartEditAvatar(AvatarItemRef avatar);
    // A confirmed pick: the listed avatar of the item's key with the default frame; then the picker closes.
    // A key the server does not list changes nothing.
    void OnSelectAvatar(const AvatarItemRef& item);
    void OpenRegisteration();
    void CloseRegisteration();

    RegisterGuestView* View() const { return _view.Get(); }
    const std::vector<AssetPacket>& CurrentAvatars() const { return _currentAvatars; }
    const std::vector<AssetPacket>& CurrentAvatarCovers() const { return _currentAvatarCovers; }

    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

private:
    static Engine::Task<> SetupFlow(Engine::Ref<RegisterGuest> self);
    static Engine::Task<> RegisterFlow(Engine::Ref<RegisterGuest> self, RegisterGuestParams data);
    // The catalogue's default frame when listed, else the first listed; none when no frame is listed.
    std::optional<AssetPacket> PickAvatarCover() const;
    void ReleaseSubmit(uint64_t generation);

    Engine::Ref<RegisterGuestView> _view;
    Engine::Ref<ChangeAvatar> _changeAvatar;
    // held from set-up until this object is destroyed
    Engine::Subscription _avatarSubscription;
    std::vector<AssetPacket> _currentAvatars;
    std::vector<AssetPacket> _currentAvatarCovers;
    uint64_t _registerGeneration = 0;
};
