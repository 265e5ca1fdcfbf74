/*
 * Shows the coin balance as soon as the object awakes, then redraws it on each OnUpdateCoins until
 * the object is destroyed.
 */
#include "account/CoinText.h"
#include "account/WealthManager.h"
#include "engine/ui/Text.h"

void CoinText::Awake() {
    _text = Engine::Ref<Engine::Ui::Text>(GetComponent<Engine::Ui::Text>());
    if (auto* t = _text.Get()) t->SetText("");
    if (WealthManager::HasInstance()) Show();
}

void CoinText::Start() {
    if (!WealthManager::HasInstance()) return;
    // The amount passed by the event is ignored; Show asks WealthManager for the finished text.
    _subscription = WealthManager::Instance().OnUpdateCoins.Add(*this, [this](int32_t) { Show(); });
}

void CoinText::Show() {
    if (!WealthManager::HasInstance()) return;
    if (auto* t = _text.Get()) t->SetText(WealthManager::Instance().GetCoinText());
}

void CoinText::OnDestroy() {
    // WealthManager may be destroyed before this object, so it is checked again before
    // unsubscribing.
    if (_subscription && WealthManager::HasInstance())
        WealthManager::Instance().OnUpdateCoins.Remove(_subscription);
    _subscription = {};
}
