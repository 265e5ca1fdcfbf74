/*
 * Loads the shop's packages from JSON assets, registering the parser on first use, and looks up
 * their titles in the current language.
 */
#include "shop/PackageSO.h"
#include "engine/assets/Assets.h"
#include "engine/localization/Localization.h"

namespace Game::Shop {

std::string PackageSO::GetLocalizedTitle() const {
    return Engine::L10n::Localization::GetString("Shop_UI", titleLocalizationId);
}

std::vector<std::shared_ptr<const PackageSO>> PackageSO::LoadAll() {
    using Engine::Resources::Assets;
    // LoadAll can run again for each shop screen, but the type is registered only once.
    if (!Assets::IsTypeRegistered<PackageSO>())
        Assets::RegisterType<PackageSO>("PackageSO", [](const nlohmann::ordered_json& json) {
            PackageSO p;
            p.titleLocalizationId = json.at("titleLocalizationId").get<std::string>();
            p.icon = json.value("icon", "");
            const int type = json.at("packageType").get<int>();
            // Checked before the cast, which would accept any integer: 4 is AvatarCover, while 5
            // or -1 throws. A type added after AvatarCover must become the new upper bound.
            if (type < 0 || type > static_cast<int>(PackageType::AvatarCover))
                throw std::invalid_argument("unknown packageType " + std::to_string(type));
            p.packageType = static_cast<PackageType>(type);
            p.isActive = json.value("isActive", false);
            p.productId = json.at("productId").get<std::string>();
            return p;
        });
    return Assets::LoadFolder<PackageSO>("ShopPackages");
}

} // namespace Game::Shop
