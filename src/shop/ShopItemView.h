#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "shop/PackageSO.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Engine::Ui {
class Button;
class Image;
class Text;
} // namespace Engine::Ui

namespace Game::Shop {

// One package row of the shop; the row's button buys it.
class ShopItemView : public Engine::Behaviour {
public:
    using Package = std::shared_ptr<const PackageSO>;

    Engine::Ref<Engine::Ui::Text> packageTitle;
    Engine::Ref<Engine::Ui::Image> packetImage;
    Engine::Ref<Engine::Ui::Text> packagePrice;

    void Setup(Package package, std::function<void(const Package&)> onClick);
    // The price as the decimal text of the server's offer.
    void SetPrice(const std::string& text);
    void UpdatePriceText();
    void UpdateTitleText();
    void SetPriceLoading();

    const Package& GetPackage() const { return _package; }
    int32_t Price() const { return _price; }

    void OnEnable() override;
    void OnDestroy() override;

private:
    int32_t _price = 0;
    Package _package;
    Engine::Ref<Engine::Ui::Button> _btn;
    Engine::Subscription _localeSubscription;
};

} // namespace Game::Shop
