/*
 * Shows one shop package as a row with icon, title and price, and reports taps on it. Setup fills
 * the row and leaves a placeholder price until SetPrice brings the real one. The numeric price and
 * the package are kept, so a language change can rebuild both texts.
 */
#include "shop/ShopItemView.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/AudioManager.h"

#include <charconv>

namespace Game::Shop {

using Engine::L10n::Localization;

void ShopItemView::Setup(Package package, std::function<void(const Package&)> onClick) {
    _package = std::move(package);
    _btn = GetComponent<Engine::Ui::Button>();
    if (auto* btn = _btn.Get()) {
        btn->OnClick().AddListener(*this, [] { AudioManager::Click(); });
        // The click handler holds a reference that yields null once the row is destroyed, and
        // reads the package at the tap rather than at setup.
        Engine::Ref<ShopItemView> self(*this);
        btn->OnClick().AddListener(*this, [self, onClick = std::move(onClick)] {
            auto* row = self.Get();
            if (row && onClick && row->_package) onClick(row->_package);
        });
    }
    if (auto* image = packetImage.Get(); image && _package) image->SetSprite(_package->Icon());
    UpdateTitleText();
    SetPriceLoading();
}

void ShopItemView::SetPrice(const std::string& text) {
    int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be an int32_t: "1500" gives 1500, while "15a" stops at the "a" and gives
    // 0, as does an overflow.
    _price = error == std::errc() && end == text.data() + text.size() ? value : 0;
    UpdatePriceText();
}

void ShopItemView::UpdatePriceText() {
    auto* price = packagePrice.Get();
    if (!price) return;
    price->SetText(_price != 0 ? Localization::GetString("Shop_UI", "PACKAGE_PRICE", _price)
                               : Localization::GetString("Shop_UI", "FREE_PRICE"));
}

void ShopItemView::UpdateTitleText() {
    if (auto* title = packageTitle.Get(); title && _package) title->SetText(_package->GetLocalizedTitle());
}

void ShopItemView::SetPriceLoading() {
    if (auto* price = packagePrice.Get()) price->SetText("...");
}

void ShopItemView::OnEnable() {
    // OnEnable runs each time the row is shown; the check keeps it to one subscription, which
    // lasts until OnDestroy, so a hidden row follows language changes too.
    if (_localeSubscription) return;
    _localeSubscription =
        Localization::SelectedLocaleChanged().Add(*this, [this](const Engine::L10n::Locale&) {
            // The row can be enabled before Setup has given it a package.
            if (!_package) return;
            UpdatePriceText();
            UpdateTitleText();
        });
}

void ShopItemView::OnDestroy() {
    Localization::SelectedLocaleChanged().Remove(_localeSubscription);
}

} // namespace Game::Shop
