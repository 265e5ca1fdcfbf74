/*
 * Opens pages of the store app by building a store link and passing it to Android as an intent.
 * AfterAwake picks one repository for the configured shop, and the controller's three operations
 * forward to it. Until then, or with an unknown shop value, they do nothing.
 */
#include "shop/MarketIntentsController.h"
#include "engine/core/Application.h"
#include "engine/platform/IntentLauncher.h"

namespace Game::Shop {

namespace {
using Engine::Platform::IntentLauncher;
// Android package names, passed with each link so that the named store handles it rather than
// another app.
constexpr const char* BAZAAR = "com.farsitel.bazaar";
constexpr const char* MYKET = "ir.mservices.market";
void Open(const char* action, const std::string& uri, const char* package) {
    IntentLauncher::StartActivity({action, uri, package});
}
} // namespace

void CafeBazaarIntentsRepository::OpenAppInMarket() {
    Open(IntentLauncher::ActionView, "bazaar://details?id=" + Engine::Application::Identifier(), BAZAAR);
}
// Same link as the details page; only the edit action makes Bazaar open the rating form.
void CafeBazaarIntentsRepository::OpenComments() {
    Open(IntentLauncher::ActionEdit, "bazaar://details?id=" + Engine::Application::Identifier(), BAZAAR);
}
void CafeBazaarIntentsRepository::OpenDeveloperApps() {
    // The collection link is built from the developer id, so without one there is no page to open.
    if (_developerId.empty()) return;
    Open(IntentLauncher::ActionView, "bazaar://collection?slug=by_author&aid=" + _developerId, BAZAAR);
}

void MyketIntentsRepository::OpenAppInMarket() {
    Open(IntentLauncher::ActionView, "myket://details?id=" + Engine::Application::Identifier(), MYKET);
}
void MyketIntentsRepository::OpenComments() {
    Open(IntentLauncher::ActionView, "myket://comment?id=" + Engine::Application::Identifier(), MYKET);
}
// Myket's link takes the app's own identifier, so this store needs no developer id.
void MyketIntentsRepository::OpenDeveloperApps() {
    Open(IntentLauncher::ActionView, "myket://developer/" + Engine::Application::Identifier(), MYKET);
}

// Reads shop and cafeBazaarDeveloperId once, and the id is copied into the repository; both must
// be set before this runs, as later changes have no effect.
void MarketIntentsController::AfterAwake() {
    Singleton::AfterAwake();
    switch (shop.ActiveShop()) {
    case static_cast<int>(ShopMode::Myket):
        _repository = std::make_unique<MyketIntentsRepository>();
        break;
    case static_cast<int>(ShopMode::CafeBazaar):
        _repository = std::make_unique<CafeBazaarIntentsRepository>(cafeBazaarDeveloperId);
        break;
    default:
        break; // no store: the operations do nothing
    }
}

void MarketIntentsController::OpenAppInMarket() {
    if (_repository) _repository->OpenAppInMarket();
}
void MarketIntentsController::OpenComments() {
    if (_repository) _repository->OpenComments();
}
void MarketIntentsController::OpenDeveloperApps() {
    if (_repository) _repository->OpenDeveloperApps();
}

} // namespace Game::Shop
