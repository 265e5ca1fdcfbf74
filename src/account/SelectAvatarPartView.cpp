/*
 * Connects the two chooser buttons to the caller's actions, adding a click sound to each.
 */
#include "account/SelectAvatarPartView.h"
#include "engine/ui/Button.h"
#include "foundation/AudioManager.h"

namespace {
void Bind(const Engine::Ref<Engine::Ui::Button>& ref, std::function<void()> action) {
    auto* btn = ref.Get();
    if (!btn) return;
    // An empty std::function counts as a missing action; the return also keeps it from being added
    // as a listener.
    if (!action) {
        btn->GameObject().SetActive(false);
        return;
    }
    btn->OnClick().AddListener([] { AudioManager::Click(); });
    btn->OnClick().AddListener(std::move(action));
    btn->GameObject().SetActive(true);
}
} // namespace

void SelectAvatarPartView::Init(std::function<void()> onSelectAvatar, std::function<void()> onSelectFrame) {
    Bind(customizeAvatarBtn, std::move(onSelectAvatar));
    Bind(customizeAvatarFrameBtn, std::move(onSelectFrame));
}
