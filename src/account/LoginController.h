#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Task.h"

#include <map>
#include <string>
#include <string_view>

namespace Engine::Ui {
class Button;
class InputField;
class Text;
} // namespace Engine::Ui

class LoginController;
class RegisterGuest;

// What an entry of the sign-in field is.
enum class EntryType { Gmail = 0, PhoneNumber = 1, Unkown = 2 };

// The three sign-in pages of the scene "Login": the entry (phone number or Gmail address), the one-time code
// and the success page.
class LoginView : public Engine::Behaviour {
public:
    Engine::Ref<Engine::SceneObject> entryPage;
    Engine::Ref<Engine::Ui::InputField> entryInputField;
    Engine::Ref<Engine::Ui::Button> checkMark;
    Engine::Ref<Engine::Ui::Text> entryResultText;
    Engine::Ref<Engine::Ui::Button> sendEntryBtn;
    Engine::Ref<Engine::SceneObject> validationPage;
    Engine::Ref<Engine::Ui::InputField> codeInputField;
    Engine::Ref<Engine::Ui::Text> codeResultText;
    Engine::Ref<Engine::Ui::Button> validateBtn;
    Engine::Ref<Engine::SceneObject> successPage;
    Engine::Ref<Engine::Ui::Button> enterGameBtn;

    static constexpr int CODE_LENGTH = 6;

    void ClosePages();
    void OpenEntry();
    void OpenValidation();
    void OpenSuccess();
    void SetCheckmarkActivation(bool activation);
    // The result texts show an entry of "Login_UI"; an empty key empties them.
    void SetEntryResult(const std::string& key);
    void SetValidationResult(const std::string& key);

    void Start() override;
    void Update() override;

private:
    Engine::Ref<LoginController> _controller;
};

// The sign-in flow: guest registration first, or a one-time code sent to the phone number or Gmail address
// of an existing account.
class LoginController : public Engine::Behaviour {
public:
    enum class PageType { Registeration = 0, LoginEntry = 1, LoginValidation = 2, LoginSuccess = 3 };

    // The Persian digits U+06F0 to U+06F9, each with the ASCII digit of the same value.
    static const std::map<char32_t, char> PersianToEnglishNums;

    void StartRegisteration();
    void StartLogin();
    // Both flows run on their own; the buttons do not wait for them.
    void SendEntry(std::string entry);
    void SendValidation(std::string validation);
    void EnterGame();

    // Persian digits become ASCII digits; every other character stays.
    static std::string ConvertToEnglishNums(std::string_view str);
    // Eleven characters beginning with "09" once Persian digits are folded: a phone number; a lower-case
    // Gmail address: Gmail; anything else: Unkown. True when the entry is of a known type.
    static bool CheckLoginType(std::string_view entry, EntryType& entryType);
    void CheckValidation(const std::string& text);

    PageType CurrentPage() const { return _currentPage; }
    const std::string& CurrentEntry() const { return _currentEntry; }
    EntryType CurrentEntryType() const { return _currentEntryType; }

    void Start() override;
    void Update() override;

private:
    static Engine::Task<> SendEntryFlow(Engine::Ref<LoginController> self, std::string entry);
    static Engine::Task<> SendValidationFlow(Engine::Ref<LoginController> self, std::string validation);

    Engine::Ref<LoginView> _view;
    Engine::Ref<RegisterGuest> _registerGuest;
    PageType _currentPage = PageType::Registeration;
    std::string _currentEntry;
    EntryType _currentEntryType = EntryType::Unkown;
};
