#pragma once
#include "account/Models.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Task.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Engine::Ui {
class Button;
class Image;
class InputField;
class Text;
class ToggleGroup;
} // namespace Engine::Ui

class RegisterGuest;

// The guest registration form: user name, gender, the avatar chosen for the player, submit.
class RegisterGuestView : public Engine::Behaviour {
public:
    using AssetPacket = Game::Network::Rest::Services::Assets::Models::AssetPacket;
    using GenderType = Game::Network::Rest::Services::Authentication::Enums::GenderType;

    Engine::Ref<Engine::SceneObject> registerPage;
    // Shows the chosen avatar (its client key names the picture).
    Engine::Ref<Engine::Ui::Image> avatar;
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
    // The avatar and the frame chosen for the player, as the server lists them; none until both lists came.
    const std::optional<AssetPacket>& SelectedAvatar() const { return _selectedAvatar; }
    const std::optional<AssetPacket>& SelectedAvatarCover() const { return _selectedAvatarCover; }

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
    std::optional<AssetPacket> _selectedAvatar;
    std::optional<AssetPacket> _selectedAvatarCover;
};

// Registers a new player as a guest: loads the server's avatars and frames, picks an avatar at random and the
// default frame, sends the form and enters the menu.
class RegisterGuest : public Engine::Behaviour {
public:
    using AssetPacket = Game::Network::Rest::Services::Assets::Models::AssetPacket;
    using RegisterGuestParams = Game::Network::Rest::Services::Authentication::Models::RegisterGuestParams;

    // The client key of the default frame, which every new player starts with.
    std::string defaultAvatarCoverKey;

    // Each keeps what the server lists of one asset type; nothing when the list could not be had.
    Engine::Task<> LoadAvatars();
    Engine::Task<> LoadAvatarCovers();
    // Runs on its own; the form does not wait for it.
    void Register(RegisterGuestParams data);
    // The server's id of the listed asset with this client key; empty when the list has none.
    std::string GetAvatarServerId(const std::string& clientKey) const;
    std::string GetAvatarCoverServerId(const std::string& clientKey) const;
    // The avatar picker's way in and back.
    void StartEditAvatar(const std::optional<AssetPacket>& avatar);
    void OnSelectAvatar(const std::string& clientKey);
    void OpenRegisteration();
    void CloseRegisteration();

    RegisterGuestView* View() const { return _view.Get(); }
    const std::vector<AssetPacket>& CurrentAvatars() const { return _currentAvatars; }
    const std::vector<AssetPacket>& CurrentAvatarCovers() const { return _currentAvatarCovers; }

    void OnEnable() override;
    void Start() override;

private:
    static Engine::Task<> SetupFlow(Engine::Ref<RegisterGuest> self);
    static Engine::Task<> RegisterFlow(Engine::Ref<RegisterGuest> self, RegisterGuestParams data);
    static Engine::Task<std::vector<AssetPacket>> LoadAssets(std::string typeName);
    // The default frame, else the first listed; none when no frame is listed.
    std::optional<AssetPacket> PickAvatarCover() const;
    void ReleaseSubmit(uint64_t generation);

    Engine::Ref<RegisterGuestView> _view;
    std::vector<AssetPacket> _currentAvatars;
    std::vector<AssetPacket> _currentAvatarCovers;
    uint64_t _registerGeneration = 0;
};
