/*
 * Runs sign-in as a small set of pages. The view passes field edits and button presses to the
 * controller, which classifies the entry, sends it to the authentication service and opens the
 * next page on success. The accepted entry and its type are kept in the controller, because the
 * code is verified together with them. Both requests are coroutines that hold the controller
 * through a Ref and resolve it again after waiting, since it may be gone by then.
 */
#include "account/LoginController.h"
#include "account/AuthenticationService.h"
#include "account/RegisterGuest.h"
#include "engine/core/Input.h"
#include "engine/text/Unicode.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "foundation/AudioManager.h"
#include "foundation/LocalizedTexts.h"
#include "foundation/Log.h"
#include "foundation/SceneLoader.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"

#include <regex>

using Engine::Ref;
using Game::Network::NetworkClient;
namespace Auth = Game::Network::Rest::Services::Authentication;

namespace {
constexpr const char* TABLE = "Login_UI";

// None while the network root or its REST handler is missing; the flow then sends nothing.
Auth::IAuthenticationService* Authentication() {
    if (!NetworkClient::HasInstance()) return nullptr;
    auto& handler = NetworkClient::Instance().ServiceHandler();
    return handler ? &handler->AuthenticationService() : nullptr;
}

// An empty optional equals neither string, so a failure without an error code does not count as a
// missing user.
bool IsNoUser(const std::optional<std::string>& code) {
    return code == "emailNotExists" || code == "phoneNumberNotExists";
}

void SetActive(const Ref<Engine::SceneObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}

// The table entry of the key on the text; an empty key empties it.
void ShowResult(const Ref<Engine::Ui::Text>& text, const std::string& key) {
    auto* t = text.Get();
    if (!t) return;
    if (key.empty())
        LocalizedTexts::Clear(*t);
    else
        LocalizedTexts::Show(*t, TABLE, key);
}
} // namespace

// ---- view ----

void LoginView::Start() {
    _controller = GetComponent<LoginController>();
    if (auto* code = codeInputField.Get()) code->SetCharacterLimit(CODE_LENGTH);
    if (auto* entry = entryInputField.Get())
        entry->OnValueChanged().AddListener(*this, [this](const std::string& value) {
            auto trimmed = Engine::Text::Unicode::Trim(value);
            // The trimmed text goes back into the field, so the send button later reads the same
            // text that was checked here.
            if (auto* field = entryInputField.Get()) field->SetText(trimmed);
            if (auto* controller = _controller.Get()) controller->CheckValidation(trimmed);
        });
    if (auto* send = sendEntryBtn.Get())
        send->OnClick().AddListener(*this, [this] {
            auto* controller = _controller.Get();
            auto* field = entryInputField.Get();
            if (controller && field) controller->SendEntry(field->Text());
            AudioManager::Click();
        });
    if (auto* validate = validateBtn.Get())
        validate->OnClick().AddListener(*this, [this] {
            auto* controller = _controller.Get();
            auto* field = codeInputField.Get();
            if (controller && field) controller->SendValidation(field->Text());
            AudioManager::Click();
        });
    if (auto* enter = enterGameBtn.Get())
        enter->OnClick().AddListener(*this, [this] {
            if (auto* controller = _controller.Get()) controller->EnterGame();
            AudioManager::Click();
        });
}

void LoginView::Update() {
    auto* validate = validateBtn.Get();
    auto* code = codeInputField.Get();
    // Checked every frame, and in code points, not bytes: six Persian digits take 12 bytes in
    // UTF-8 but still count as 6. Any other length keeps the button disabled.
    if (validate && code)
        validate->SetInteractable(Engine::Text::Utf8::CodePointCount(code->Text()) == CODE_LENGTH);
}

// Each Open method calls this first, which leaves exactly one sign-in page active afterwards.
void LoginView::ClosePages() {
    SetActive(entryPage, false);
    SetActive(validationPage, false);
    SetActive(successPage, false);
}

void LoginView::OpenEntry() {
    ClosePages();
    SetActive(entryPage, true);
    if (auto* field = entryInputField.Get()) field->SetText("");
    // The field was just emptied, so sending is disabled here directly and does not depend on
    // SetText raising the change listener.
    SetCheckmarkActivation(false);
    SetEntryResult("");
}

void LoginView::OpenValidation() {
    ClosePages();
    SetActive(validationPage, true);
    // A code or message from an earlier attempt must not show when the page opens again.
    if (auto* field = codeInputField.Get()) field->SetText("");
    SetValidationResult("");
}

void LoginView::OpenSuccess() {
    ClosePages();
    SetActive(successPage, true);
}

void LoginView::SetCheckmarkActivation(bool activation) {
    if (auto* mark = checkMark.Get()) mark->SetInteractable(activation);
    if (auto* send = sendEntryBtn.Get()) send->SetInteractable(activation);
}

void LoginView::SetEntryResult(const std::string& key) {
    ShowResult(entryResultText, key);
}

void LoginView::SetValidationResult(const std::string& key) {
    ShowResult(codeResultText, key);
}

// ---- controller ----

const std::map<char32_t, char> LoginController::PersianToEnglishNums = {
    {U'\u06F0', '0'}, {U'\u06F1', '1'}, {U'\u06F2', '2'}, {U'\u06F3', '3'}, {U'\u06F4', '4'},
    {U'\u06F5', '5'}, {U'\u06F6', '6'}, {U'\u06F7', '7'}, {U'\u06F8', '8'}, {U'\u06F9', '9'},
};

std::string LoginController::ConvertToEnglishNums(std::string_view str) {
    std::string out;
    // The input size is enough: a Persian digit shrinks from two bytes to one and everything else
    // keeps its length.
    out.reserve(str.size());
    size_t pos = 0;
    while (pos < str.size()) {
        auto decoded = Engine::Text::Utf8::DecodeAt(str, pos);
        auto it = PersianToEnglishNums.find(decoded.codePoint);
        // The code point counts only when decoding succeeded. Malformed bytes are copied through
        // unchanged, like any character that is not in the map.
        if (decoded.valid && it != PersianToEnglishNums.end())
            out.push_back(it->second);
        else
            out.append(str.substr(pos, decoded.length));
        pos += decoded.length;
    }
    return out;
}

bool LoginController::CheckLoginType(std::string_view entry, EntryType& entryType) {
    // Counted in code points so that a number typed in Persian digits, 22 bytes long, still
    // measures 11.
    if (Engine::Text::Utf8::CodePointCount(entry) == 11) {
        auto folded = ConvertToEnglishNums(entry);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (folded.rfind("09", 0) == 0) {
            entryType = EntryType::PhoneNumber;
            return true;
        }
    }
    // Before the @ there must be at least six letters or digits, with single dots allowed between
    // them: "a.bcdef" passes, "abcde" is too short, and a leading, trailing or doubled dot fails.
    // Being static, the pattern is compiled once.
    static const std::regex gmail(R"(^[a-z0-9](\.?[a-z0-9]){5,}@(gmail|googlemail)\.com$)");
    if (std::regex_match(entry.begin(), entry.end(), gmail)) {
        entryType = EntryType::Gmail;
        return true;
    }
    // The output is set on every path, so callers may pass an uninitialised variable and read the
    // type instead of the return value.
    entryType = EntryType::Unkown;
    return false;
}

void LoginController::CheckValidation(const std::string& text) {
    EntryType type;
    CheckLoginType(text, type);
    if (auto* view = _view.Get()) view->SetCheckmarkActivation(type != EntryType::Unkown);
}

void LoginController::Start() {
    // Both references must be in place before StartRegisteration, which closes the sign-in pages
    // through one and opens the guest page through the other.
    _view = GetComponent<LoginView>();
    _registerGuest = Engine::Scenes::FindFirst<RegisterGuest>();
    StartRegisteration();
}

// Escape goes one page back: from the code to the entry, from the entry to guest registration. The
// registration and success pages do not react.
void LoginController::Update() {
    if (!Engine::Input::GetKeyDown(Engine::Key::Escape)) return;
    switch (_currentPage) {
    case PageType::LoginEntry:
        StartRegisteration();
        break;
    case PageType::LoginValidation:
        if (auto* view = _view.Get()) view->OpenEntry();
        _currentPage = PageType::LoginEntry;
        break;
    case PageType::Registeration:
    case PageType::LoginSuccess:
        break;
    }
}

void LoginController::StartRegisteration() {
    if (auto* view = _view.Get()) view->ClosePages();
    if (auto* guest = _registerGuest.Get())
        if (auto* guestView = guest->View()) guestView->OpenPage();
    _currentPage = PageType::Registeration;
}

// The reverse of StartRegisteration: the guest page closes before the entry page opens, so the two
// are not left open together.
void LoginController::StartLogin() {
    if (auto* guest = _registerGuest.Get())
        if (auto* guestView = guest->View()) guestView->ClosePage();
    if (auto* view = _view.Get()) view->OpenEntry();
    _currentPage = PageType::LoginEntry;
}

void LoginController::SendEntry(std::string entry) {
    // The text is moved into a by-value parameter, which lives in the coroutine frame and so
    // outlasts the button callback.
    Engine::StartFlow(*this, SendEntryFlow(Ref<LoginController>(*this), std::move(entry)));
}

void LoginController::SendValidation(std::string validation) {
    Engine::StartFlow(*this, SendValidationFlow(Ref<LoginController>(*this), std::move(validation)));
}

Engine::Task<> LoginController::SendEntryFlow(Ref<LoginController> self, std::string entry) {
    EntryType type;
    CheckLoginType(entry, type);
    // each call is made into a task of its own before it is awaited; the entry goes out as typed, the
    // server folds the digits itself
    Engine::Task<Game::Network::Rest::Models::RequestResult<bool>> call;
    auto* auth = Authentication();
    // A known type without a service ends quietly; an unknown type goes on to the error log below,
    // whether or not there is a service.
    if (type != EntryType::Unkown && !auth) co_return;
    if (type == EntryType::Gmail) {
        Auth::Models::RegisterEmailRequestParams body{entry};
        call = auth->LoginWithEmailRequest(body);
    } else if (type == EntryType::PhoneNumber) {
        Auth::Models::RegisterPhoneNumberRequestParams body{entry};
        call = auth->LoginWithPhoneNumberRequest(body);
    } else {
        Logger::Log::Error("LoginController:: SendEntry:: entry type is unkown!");
        co_return;
    }
    auto result = co_await call;
    // The scene may have changed during the wait, so the controller and then its view are resolved
    // only now.
    LoginController* controller = self.Get();
    if (!controller) co_return;
    LoginView* view = controller->_view.Get();
    if (result.Success) {
        // Stored only after the server accepted the entry, and taken from the flow's own copy:
        // edits made to the field during the wait do not count.
        controller->_currentEntry = entry;
        controller->_currentEntryType = type;
        if (view) {
            view->SetEntryResult("");
            view->OpenValidation();
        }
        // Set even without a view, so the page state follows the server's answer.
        controller->_currentPage = PageType::LoginValidation;
    } else if (IsNoUser(result.ErrorCode) && view) {
        view->SetEntryResult("NO_USER_FOUND");
    }
}

Engine::Task<> LoginController::SendValidationFlow(Ref<LoginController> self, std::string validation) {
    LoginController* controller = self.Get();
    if (!controller) co_return;
    const std::string entry = controller->_currentEntry;
    // The type stays Unkown until an entry request has succeeded; a code sent before that reaches
    // the error log and no request is made.
    const EntryType type = controller->_currentEntryType;
    Engine::Task<Game::Network::Rest::Models::RequestResult<Auth::Models::OTPVerifyResponse>> call;
    auto* auth = Authentication();
    if (type != EntryType::Unkown && !auth) co_return;
    if (type == EntryType::Gmail) {
        Auth::Models::RegisterEmailVerifyParams body{entry, validation};
        call = auth->LoginWithEmailVerify(body);
    } else if (type == EntryType::PhoneNumber) {
        Auth::Models::RegisterPhoneNumberVerifyParams body{entry, validation};
        call = auth->LoginWithPhoneNumberVerify(body);
    } else {
        Logger::Log::Error("LoginController:: SendValidation:: entry type is unkown!");
        co_return;
    }
    auto result = co_await call;
    // The pointer from before the wait may be stale, so it is fetched again from the Ref.
    controller = self.Get();
    if (!controller) co_return;
    LoginView* view = controller->_view.Get();
    if (result.Success) {
        if (view) {
            view->SetValidationResult("");
            view->OpenSuccess();
        }
        controller->_currentPage = PageType::LoginSuccess;
        co_return;
    }
    if (!view) co_return;
    // Two kinds of failure have a text of their own; for others the message already shown stays.
    if (IsNoUser(result.ErrorCode))
        view->SetValidationResult("NO_USER_FOUND");
    else if (result.ErrorCode == "otpInvalidOrExpired")
        view->SetValidationResult("NOT_VALID_VERIFICATION_CODE");
}

void LoginController::EnterGame() {
    // The socket is reloaded before the menu scene is requested; either step is skipped when its
    // singleton does not exist.
    if (NetworkClient::HasInstance()) NetworkClient::Instance().ReloadSocket();
    if (SceneLoader::HasInstance()) SceneLoader::Instance().LoadMenu();
}
