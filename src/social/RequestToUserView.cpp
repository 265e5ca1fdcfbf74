/*
 * Passes the typed name to the friends controller and shows the answer in the result line. Init
 * has to run first, since it stores the controller and binds the send button; before that, Submit
 * does no more than clear the line. Failure leaves the popup open for another try, while success
 * removes it.
 */
#include "social/RequestToUserView.h"
#include "engine/localization/Localization.h"
#include "engine/text/Unicode.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "foundation/AudioManager.h"
#include "foundation/BasePopup.h"
#include "social/FriendsController.h"

void RequestToUserView::Init(FriendsController& controller) {
    _controller = Engine::Ref<FriendsController>(controller);
    SetResultText("", successColor);
    if (auto* btn = submitBtn.Get()) {
        btn->OnClick().AddListener(*this, [this] { Submit(); });
        btn->OnClick().AddListener(*this, [] { AudioManager::Click(); });
    }
}

void RequestToUserView::Submit() {
    // Cleared before sending, so an earlier failure isn't taken for the answer to this press.
    SetResultText("", successColor);
    auto* controller = _controller.Get();
    auto* field = idField.Get();
    if (!controller || !field) return;
    // the answers arrive after the popup may have closed: they act only while it is there
    Engine::Ref<RequestToUserView> self(*this);
    controller->SubmitRequestAsync(
        Engine::Text::Unicode::Trim(field->Text()),
        [self](const std::string& key) {
            if (auto* v = self.Get())
                v->SetResultText(Engine::L10n::Localization::GetString("Errors", key), v->failureColor);
        },
        [self] {
            auto* v = self.Get();
            if (!v) return;
            v->SetResultText(Engine::L10n::Localization::GetString("Errors", "REQUEST_SEND"), v->successColor);
            // Closes through the popup component when it sits on this object, and otherwise
            // destroys the object directly. Nothing may use `v` after either.
            if (auto* popup = v->GetComponent<BasePopup>())
                popup->Close();
            else
                Engine::Destroy(v->GameObject());
        });
}

void RequestToUserView::SetResultText(const std::string& text, const Engine::Color& color) {
    if (auto* t = resultText.Get()) {
        t->SetText(text);
        t->SetColor(color);
    }
}
