#pragma once
#include "foundation/Singleton.h"

#include <memory>
#include <string>

namespace Game::Shop {

enum class ShopMode { CafeBazaar = 0, Myket = 1 };

// The store app of this build.
struct ShopSelectionSO {
    int activeShop = static_cast<int>(ShopMode::CafeBazaar);
    int ActiveShop() const { return activeShop; }
};

class IMarketIntentRepository {
public:
    virtual ~IMarketIntentRepository() = default;
    virtual void OpenAppInMarket() = 0;
    virtual void OpenComments() = 0;
    virtual void OpenDeveloperApps() = 0;
};

class CafeBazaarIntentsRepository final : public IMarketIntentRepository {
public:
    explicit CafeBazaarIntentsRepository(std::string developerId) : _developerId(std::move(developerId)) {}
    void OpenAppInMarket() override;
    void OpenComments() override;
    void OpenDeveloperApps() override;

private:
    std::string _developerId;
};

class MyketIntentsRepository final : public IMarketIntentRepository {
public:
    void OpenAppInMarket() override;
    void OpenComments() override;
    void OpenDeveloperApps() override;
};

// Opens the app's page, its rating page or the developer's page in the store app of the build.
class MarketIntentsController : public Singleton<MarketIntentsController>, public IMarketIntentRepository {
public:
    ShopSelectionSO shop;
    std::string cafeBazaarDeveloperId; // a setting of the build

    void OpenAppInMarket() override;
    void OpenComments() override;
    void OpenDeveloperApps() override;

protected:
    void AfterAwake() override;

private:
    std::unique_ptr<IMarketIntentRepository> _repository;
};

} // namespace Game::Shop
