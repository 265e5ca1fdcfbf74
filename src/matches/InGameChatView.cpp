/*
 * Builds chat rows from templates and passes what the player types to the controller. Init must
 * run first: it stores the controller, wires the input and buttons and clears both holders. After
 * that, typed text leaves through SubmitMessage, and relayed packets come back through
 * AddMessageInstance. Editor references are looked up at each use, and a missing one skips just
 * its own step.
 */
#include "matches/InGameChatView.h"
#include "engine/text/Unicode.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "foundation/AudioManager.h"
#include "foundation/Log.h"
#include "matches/InGameChatController.h"
#include "social/MessageInstanceView.h"

using Game::Network::Socket::Match::Models::InGameChatMessagePacket;

namespace {

void DestroyChildren(Engine::SceneObject& parent) {
    // A copy of the child list, so that destroying children cannot disturb the loop; those already
    // being destroyed are skipped.
    const auto children = parent.Children();
    for (const auto& child : children)
        if (child && !child->IsDestroying()) Engine::Destroy(*child);
}

void Rebuild(Engine::SceneObject& object) {
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(&object.GetTransform()))
        Engine::Ui::Layout::RebuildNow(*rect);
}

// A row made from the template and filled with the line; null when the template makes no message row.
MessageInstanceView* MakeRow(const Engine::Template& rowTemplate, Engine::SceneObject& parent,
                             const InGameChatMessagePacket& packet) {
    if (!rowTemplate) {
        Logger::Log::Warning("InGameChatView:: AddMessageInstance:: no row template is set.");
        return nullptr;
    }
    auto& row = Engine::Instantiate(rowTemplate, &parent);
    auto* view = row.GetComponent<MessageInstanceView>();
    // The component is looked for on the instance, so a row of the wrong kind is made first and
    // then removed.
    if (!view) {
        Logger::Log::Warning("InGameChatView:: AddMessageInstance:: the template " + rowTemplate.name +
                             " has no message row.");
        Engine::Destroy(row);
        return nullptr;
    }
    view->Setup(packet);
    return view;
}

} // namespace

void InGameChatView::Init(InGameChatController& controller) {
    _controller = controller;
    // The listeners hold a Ref and look the view up on each call, so a call after the view is gone
    // does nothing.
    Engine::Ref<InGameChatView> self(*this);
    if (auto* input = messageInputField.Get()) {
        input->SetTextWithoutNotify("");
        input->OnEndEdit().AddListener(*this, [self](const std::string& text) {
            if (auto* view = self.Get()) view->SubmitMessage(text);
        });
        input->OnSelect().AddListener(*this, [self](const std::string&) {
            if (auto* view = self.Get()) view->OpenChatPanel();
        });
    }
    if (auto* open = openChatPanelBtn.Get())
        open->OnClick().AddListener(*this, [self] {
            if (auto* view = self.Get()) view->OpenChatPanel();
            AudioManager::Click();
        });
    if (auto* close = closeChatPanelBtn.Get())
        close->OnClick().AddListener(*this, [self] {
            if (auto* view = self.Get()) view->CloseChatPanel();
            AudioManager::Click();
        });
    CloseChatPanel();
    // Rows the scene left in the holder are removed, so the history starts empty.
    if (auto* holder = chatsHolder.Get()) DestroyChildren(*holder);
    ClearTempMessage();
}

void InGameChatView::SubmitMessage(const std::string& text) {
    // For example "  hi " is sent as "hi", while three spaces trim to nothing and return before
    // the input is cleared.
    const std::string trimmed = Engine::Text::Unicode::Trim(text);
    if (trimmed.empty()) return;
    if (auto* controller = _controller.Get()) controller->SendMessage(trimmed);
    if (auto* input = messageInputField.Get()) input->SetText("");
}

void InGameChatView::AddMessageInstance(const InGameChatMessagePacket& packet) {
    const Engine::Template& rowTemplate = packet.User.IsMe() ? myMessageTemplate : otherMessageTemplate;
    if (auto* holder = chatsHolder.Get()) MakeRow(rowTemplate, *holder, packet);
    RebuildLayouts();
    // The old bubble goes before the new one is made, so lines that arrive in quick succession do
    // not stack up.
    ClearTempMessage();
    if (IsChatPanelOpen()) return;
    auto* holder = tempMessageHolder.Get();
    if (!holder) return;
    // The history already has its own row; the bubble is a second instance from the same template,
    // with a timed end.
    if (auto* bubble = MakeRow(rowTemplate, *holder, packet)) bubble->DestroyTimed(TEMP_MESSAGE_DURATION);
    Rebuild(*holder);
}

void InGameChatView::OpenChatPanel() {
    if (auto* panel = chatPanel.Get()) panel->SetActive(true);
    RebuildLayouts();
    // The open panel shows the newest line itself, so its bubble is no longer needed.
    ClearTempMessage();
}

void InGameChatView::CloseChatPanel() {
    if (auto* panel = chatPanel.Get()) panel->SetActive(false);
}

void InGameChatView::ClearTempMessage() {
    if (auto* holder = tempMessageHolder.Get()) DestroyChildren(*holder);
}

void InGameChatView::ActivateViewBase() {
    if (auto* base = viewBase.Get()) base->SetActive(true);
}

void InGameChatView::DeactivateViewBase() {
    if (auto* base = viewBase.Get()) base->SetActive(false);
}

// Tests the object's own flag; a missing base counts as inactive.
bool InGameChatView::IsViewBaseActive() const {
    auto* base = viewBase.Get();
    return base && base->IsActiveSelf();
}

// A missing panel counts as closed, so bubbles still appear.
bool InGameChatView::IsChatPanelOpen() const {
    auto* panel = chatPanel.Get();
    return panel && panel->IsActiveSelf();
}

void InGameChatView::RebuildLayouts() {
    for (const auto& area : updateLayouts)
        if (auto* rect = area.Get()) Engine::Ui::Layout::RebuildNow(*rect);
}
