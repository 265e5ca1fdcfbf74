/*
 * Runs the guest registration page: it loads the avatars and covers the server offers, shows a
 * random avatar with a cover, lets the picker replace the avatar and sends the form. The view
 * holds the input fields, the chosen catalogue items and the CanSubmit gate, while the controller
 * holds the server lists and the requests. A press goes from Submit through Register to
 * RegisterFlow, which closes the gate and, unless the registration succeeds, opens it again.
 * Submit needs a chosen avatar and cover, so SetupFlow or a pick must have called SetAvatar
 * before.
 */
#include "account/RegisterGuest.h"
#include "account/AssetsService.h"
#include "account/AuthenticationService.h"
#include "account/AvatarView.h"
#include "account/ChangeAvatar.h"
#include "engine/core/Random.h"
#include "engine/core/Scenes.h"
#include "engine/text/Unicode.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "foundation/AudioManager.h"
#include "foundation/DataHolder.h"
#include "foundation/LocalizedTexts.h"
#include "foundation/Log.h"
#include "foundation/SceneLoader.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"

using Engine::Ref;
using Game::Network::NetworkClient;
namespace Auth = Game::Network::Rest::Services::Authentication;
namespace Rest = Game::Network::Rest;

namespace {
// Returns a pointer into the given list, or null when the key is absent. The pointer is valid only
// until the list is replaced, so callers use it at once or copy the packet.
const Rest::Services::Assets::Models::AssetPacket*
FindByKey(const std::vector<Rest::Services::Assets::Models::AssetPacket>& list, const std::string& key) {
    for (const auto& packet : list)
        if (packet.ClientKey == key) return &packet;
    return nullptr;
}

// None while the network root or its REST handler is missing; nothing is sent then.
std::shared_ptr<Rest::ServiceHandler> Handler() {
    if (!NetworkClient::HasInstance()) return nullptr;
    return NetworkClient::Instance().ServiceHandler();
}

std::shared_ptr<const AvatarsSO> Catalogue() {
    return DataHolder::HasInstance() ? DataHolder::Instance().AvatarSO() : nullptr;
}
} // namespace

// ---- view ----

void RegisterGuestView::Start() {
    _controller = GetComponent<RegisterGuest>();
    if (auto* submit = submitBtn.Get())
        submit->OnClick().AddListener(*this, [this] {
            AudioManager::Click();
            Submit();
        });
    if (auto* change = changeAvatarBtn.Get())
        change->OnClick().AddListener(*this, [this] {
            if (auto* controller = _controller.Get()) controller->StartEditAvatar(_selectedAvatar);
        });
    Init();
}

// The button state is polled, so typing, a toggle or a change of CanSubmit shows on the button
// without any change events.
void RegisterGuestView::Update() {
    UpdateSubmitBtnInteraction();
}

void RegisterGuestView::OpenPage() {
    if (auto* page = registerPage.Get()) page->SetActive(true);
}

void RegisterGuestView::ClosePage() {
    if (auto* page = registerPage.Get()) page->SetActive(false);
}

// The widget is drawn from the server packets, while the selection is kept as catalogue items
// found by client key. StartEditAvatar and Submit work from those items.
void RegisterGuestView::SetAvatar(const AssetPacket& avatarPacket, const AssetPacket& cover) {
    if (auto* widget = avatar.Get()) widget->Setup(avatarPacket, cover);
    auto so = Catalogue();
    if (!so) {
        Logger::Log::Warning("RegisterGuestView:: SetAvatar:: no avatar catalogue is loaded!");
        return;
    }
    _selectedAvatar = so->GetAvatar(avatarPacket.ClientKey);
    _selectedAvatarCover = so->GetAvatarCover(cover.ClientKey);
}

void RegisterGuestView::HideAvatar() {
    if (auto* widget = avatar.Get()) widget->GameObject().SetActive(false);
}

void RegisterGuestView::ShowAvatar() {
    if (auto* widget = avatar.Get()) widget->GameObject().SetActive(true);
}

void RegisterGuestView::SetResultText(const std::string& table, const std::string& key, bool success) {
    auto* text = resultText.Get();
    if (!text) return;
    text->SetColor(success ? successResultColor : failureResultColor);
    LocalizedTexts::Show(*text, table, key);
}

void RegisterGuestView::ClearResultText() {
    if (auto* text = resultText.Get()) LocalizedTexts::Clear(*text);
}

// Counts code points of the trimmed name, with both bounds included. Spaces around "Ana" do not
// count, so its length is 3, and an emoji stored as four UTF-8 bytes counts as 1. Submit trims the
// same way, so the checked name is the one sent.
bool RegisterGuestView::IsValidForSubmittion() const {
    auto* field = usernameField.Get();
    auto* group = genderToggles.Get();
    if (!field || !group) return false;
    const auto length = Engine::Text::Utf8::CodePointCount(Engine::Text::Unicode::Trim(field->Text()));
    return length >= MIN_USERNAME_LENGTH && length <= MAX_USERNAME_LENGTH && group->AnyTogglesOn();
}

// The choice is read from the name of the first active toggle's object, so renaming that object in
// the scene changes the result. Anything but "FEMALE" gives Male, even no toggle at all, which is
// why the form requires one to be on.
RegisterGuestView::GenderType RegisterGuestView::GetSelectedGender() const {
    if (auto* group = genderToggles.Get()) {
        auto on = group->ActiveToggles();
        if (!on.empty() && on.front()->GameObject().Name() == "FEMALE") return GenderType::Female;
    }
    return GenderType::Male;
}

void RegisterGuestView::UpdateSubmitBtnInteraction() {
    if (auto* submit = submitBtn.Get()) submit->SetInteractable(IsValidForSubmittion() && CanSubmit);
}

// Turning the toggles off makes the player choose, since the form is not valid without one. The
// button is updated here as well, so it does not wait for the next Update.
void RegisterGuestView::Init() {
    if (auto* field = usernameField.Get()) field->SetText("");
    if (auto* group = genderToggles.Get()) group->SetAllTogglesOff();
    UpdateSubmitBtnInteraction();
    ClearResultText();
}

void RegisterGuestView::Submit() {
    auto* controller = _controller.Get();
    auto* field = usernameField.Get();
    // one registration at a time, also for presses that come before the button turns off
    if (!controller || !field || !CanSubmit) return;
    // This holds while the lists are still loading, or when they gave nothing to show.
    if (!_selectedAvatar || !_selectedAvatarCover) {
        Logger::Log::Warning("RegisterGuestView:: Submit:: no avatar or frame to register with!");
        return;
    }
    RegisterGuest::RegisterGuestParams body;
    body.Username = Engine::Text::Unicode::Trim(field->Text());
    body.Gender = GetSelectedGender();
    // The selection knows client keys only, and the request needs server ids, so both are looked
    // up in the lists loaded from the server.
    body.AvatarId = controller->GetAvatarServerId(_selectedAvatar->ClientKey);
    body.AvatarCoverId = controller->GetAvatarCoverServerId(_selectedAvatarCover->ClientKey);
    controller->Register(std::move(body));
}

// ---- controller ----

void RegisterGuest::OnEnable() {
    _view = GetComponent<RegisterGuestView>();
}

void RegisterGuest::Start() {
    // The picker is a persistent manager; this page keeps its subscription while it lives.
    if (auto* picker = Engine::Scenes::FindFirst<ChangeAvatar>()) {
        _changeAvatar = Ref<ChangeAvatar>(*picker);
        _avatarSubscription =
            picker->OnSelectAvatar.Add(*this, [this](AvatarItemRef item) { OnSelectAvatar(item); });
    } else {
        Logger::Log::Warning("RegisterGuest:: Start:: no avatar picker in the scene!");
    }
    Engine::StartFlow(*this, SetupFlow(Ref<RegisterGuest>(*this)));
}

// The picker can outlive this page and its callback captures this, so the subscription has to end
// here.
void RegisterGuest::OnDestroy() {
    if (auto* picker = _changeAvatar.Get()) picker->OnSelectAvatar.Remove(_avatarSubscription);
    _avatarSubscription = {};
}

Engine::Task<> RegisterGuest::LoadAvatars() {
    // The Ref is a parameter and not a capture on purpose. Parameters are copied into the
    // coroutine's frame, while captures would live in the lambda object, a temporary that is gone
    // once this statement ends.
    return [](Ref<RegisterGuest> self) -> Engine::Task<> {
        auto handler = Handler();
        if (!handler) co_return;
        auto call = handler->AssetsService().GetUserAvatars();
        auto list = co_await call;
        // The page may be destroyed during the wait, so it is looked up again. A failed answer
        // empties the list, whereas a missing handler leaves it untouched.
        if (auto* guest = self.Get())
            guest->_currentAvatars = list ? std::move(*list) : std::vector<AssetPacket>{};
    }(Ref<RegisterGuest>(*this));
}

// Works like LoadAvatars, including the Ref passed as a parameter, and fills the cover list.
Engine::Task<> RegisterGuest::LoadAvatarCovers() {
    return [](Ref<RegisterGuest> self) -> Engine::Task<> {
        auto handler = Handler();
        if (!handler) co_return;
        auto call = handler->AssetsService().GetUserAvatarCovers();
        auto list = co_await call;
        if (auto* guest = self.Get())
            guest->_currentAvatarCovers = list ? std::move(*list) : std::vector<AssetPacket>{};
    }(Ref<RegisterGuest>(*this));
}

Engine::Task<> RegisterGuest::SetupFlow(Ref<RegisterGuest> self) {
    // The avatar stays hidden until a real one is known, so no placeholder is seen while loading.
    if (auto* view = self->View()) view->HideAvatar();
    auto avatars = self->LoadAvatars();
    co_await avatars;
    auto covers = self->LoadAvatarCovers();
    co_await covers;
    RegisterGuest* guest = self.Get();
    // An empty list has no index to draw from. Leaving here keeps the avatar hidden and nothing
    // selected, so Submit refuses until an avatar is picked.
    if (!guest || guest->_currentAvatars.empty()) co_return;
    auto cover = guest->PickAvatarCover();
    if (!cover) co_return;
    const int index = Engine::Random::Range(0, static_cast<int>(guest->_currentAvatars.size()));
    if (auto* view = guest->View()) {
        view->SetAvatar(guest->_currentAvatars[static_cast<size_t>(index)], *cover);
        view->ShowAvatar();
    }
}

// Prefers the catalogue's default cover if the server lists it, then the server's first cover, and
// gives none when the server list is empty. The packet is returned as a copy, so it does not
// depend on the list staying unchanged.
std::optional<RegisterGuest::AssetPacket> RegisterGuest::PickAvatarCover() const {
    auto so = Catalogue();
    if (auto cover = so ? so->GetDefaultAvatarCover() : nullptr)
        if (const auto* byDefault = FindByKey(_currentAvatarCovers, cover->ClientKey)) return *byDefault;
    if (_currentAvatarCovers.empty()) return std::nullopt;
    return _currentAvatarCovers.front();
}

std::string RegisterGuest::GetAvatarServerId(const std::string& clientKey) const {
    const auto* packet = FindByKey(_currentAvatars, clientKey);
    return packet ? packet->Id : std::string();
}

std::string RegisterGuest::GetAvatarCoverServerId(const std::string& clientKey) const {
    const auto* packet = FindByKey(_currentAvatarCovers, clientKey);
    return packet ? packet->Id : std::string();
}

void RegisterGuest::StartEditAvatar(AvatarItemRef avatar) {
    auto* picker = _changeAvatar.Get();
    if (!picker) {
        Logger::Log::Warning("RegisterGuest:: StartEditAvatar:: no avatar picker to open!");
        return;
    }
    picker->Show(false, std::move(avatar));
}

// The new avatar gets its cover from PickAvatarCover, as in SetupFlow. If the pick is not in the
// server's list the picker stays open, so the player can choose another.
void RegisterGuest::OnSelectAvatar(const AvatarItemRef& item) {
    auto cover = PickAvatarCover();
    const auto* avatarPacket = item ? FindByKey(_currentAvatars, item->ClientKey) : nullptr;
    if (!avatarPacket || !cover) {
        Logger::Log::Warning("RegisterGuest:: OnSelectAvatar:: the server does not list the picked avatar!");
        return;
    }
    if (auto* view = View()) view->SetAvatar(*avatarPacket, *cover);
    if (auto* picker = _changeAvatar.Get()) picker->Close();
}

void RegisterGuest::OpenRegisteration() {
    if (auto* view = View()) view->OpenPage();
}

void RegisterGuest::CloseRegisteration() {
    if (auto* view = View()) view->ClosePage();
}

// The data is moved into the flow, which takes it by value and so keeps it for the whole request.
void RegisterGuest::Register(RegisterGuestParams data) {
    Engine::StartFlow(*this, RegisterFlow(Ref<RegisterGuest>(*this), std::move(data)));
}

// If registration 1 ends after registration 2 has started, 1 differs from the current generation 2
// and the form stays locked until 2 ends.
void RegisterGuest::ReleaseSubmit(uint64_t generation) {
    // only the newest registration may open the form again
    if (generation != _registerGeneration) return;
    if (auto* view = View()) view->CanSubmit = true;
}

Engine::Task<> RegisterGuest::RegisterFlow(Ref<RegisterGuest> self, RegisterGuestParams data) {
    // The number is taken and the gate closed before the request goes out, so a second press
    // during the wait is turned away in Submit.
    const uint64_t generation = ++self->_registerGeneration;
    if (auto* view = self->View()) view->CanSubmit = false;
    // Declared outside the try so the checks below can read it. With no handler it keeps its
    // default value and nothing is sent.
    Game::Network::Rest::Models::RequestResult<Auth::Models::OTPVerifyResponse> result;
    try {
        auto handler = Handler();
        if (handler) {
            auto call = handler->AuthenticationService().RegisterGuest(data);
            result = co_await call;
        }
    } catch (const Engine::OperationCanceledError&) {
        throw; // the page is gone
    } catch (...) {
        // an answer that could not be read still ends this try: the form can be sent again
        if (auto* guest = self.Get()) guest->ReleaseSubmit(generation);
        throw;
    }
    // The page may have been destroyed during the wait, and then there is no form left to update.
    RegisterGuest* guest = self.Get();
    if (!guest) co_return;
    RegisterGuestView* view = guest->View();
    // CanSubmit stays false on success, so the form cannot register a second guest while the menu
    // loads.
    if (result.Success) {
        if (view) view->SetResultText("Login_UI", "RESULT_SUCCESS", true);
        if (NetworkClient::HasInstance()) NetworkClient::Instance().ReloadSocket();
        if (SceneLoader::HasInstance()) SceneLoader::Instance().LoadMenu();
        co_return;
    }
    // Only a taken username has its own message. Other failures leave the result text as it is and
    // just open the form again.
    if (result.ErrorCode == "usernameAlreadyExists" && view)
        view->SetResultText("Errors", "USERNAME_EXIST", false);
    guest->ReleaseSubmit(generation);
}
