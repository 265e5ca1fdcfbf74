/*
 * Holds the one installed purchase provider and falls back to NoStore, which logs a warning and
 * answers Failed in an already completed task, so callers need no special case for a missing
 * store.
 */
#include "engine/platform/Purchases.h"
#include "engine/core/Console.h"

namespace Engine::Platform {
namespace {
class NoStore final : public IPurchaseProvider {
public:
    Task<PurchaseOutcome> Purchase(const std::string& productId) override {
        Console::Warning("Purchases:: no store on this platform; " + productId + " not bought");
        return Tasks::FromResult(PurchaseOutcome::Failed);
    }
};
std::shared_ptr<IPurchaseProvider>& Installed() {
    static std::shared_ptr<IPurchaseProvider> provider;
    return provider;
}
} // namespace

IPurchaseProvider& Purchases() {
    if (!Installed()) Installed() = std::make_shared<NoStore>();
    return *Installed();
}
// Null uninstalls the provider; the next call to Purchases then puts a NoStore in its place.
void SetPurchases(std::shared_ptr<IPurchaseProvider> provider) {
    Installed() = std::move(provider);
}

} // namespace Engine::Platform
