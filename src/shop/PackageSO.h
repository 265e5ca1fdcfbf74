#pragma once
#include <memory>
#include <string>
#include <vector>

namespace Game::Shop {

enum class PackageType { Coin = 0, Vip = 1, Other = 2, Avatar = 3, AvatarCover = 4 };

// One package of the shop, as shipped in the assets folder "ShopPackages"; the server decides whether it
// is on sale and at what price (matched by productId against the offers' sku).
struct PackageSO {
    std::string titleLocalizationId; // entry of "Shop_UI"
    std::string icon;                // sprite name
    PackageType packageType = PackageType::Coin;
    bool isActive = false;
    std::string productId;

    const std::string& Icon() const { return icon; }
    bool IsActive() const { return isActive; }
    PackageType GetPackageType() const { return packageType; }
    const std::string& ProductId() const { return productId; }
    std::string GetLocalizedTitle() const;

    // Every package of the folder, in the loader's order (by file name).
    static std::vector<std::shared_ptr<const PackageSO>> LoadAll();
};

} // namespace Game::Shop
