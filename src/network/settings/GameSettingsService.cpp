/*
 * Fetches the game settings, keeps the last good answer, and compares its version texts with the
 * app's own. The service calls its repository, which sends without sign-in, and stores the data
 * only when the call succeeded. The version checks parse both texts and then compare them part by
 * part.
 */
#include "network/settings/GameSettingsService.h"
#include "engine/core/Application.h"
#include "foundation/Log.h"
#include "network/rest/ServiceHandler.h"

#include <charconv>

namespace Game::Network::Rest::Services::GameSettings {

namespace Models {

// Accepts two to four dot-separated numbers: "1.12.3" gives {1, 12, 3}, while "1" and "1." give
// nullopt.
std::optional<Version> Version::Parse(const std::string& text) {
    Version v;
    size_t start = 0;
    while (true) {
        size_t dot = text.find('.', start);
        std::string_view part(text.data() + start, (dot == std::string::npos ? text.size() : dot) - start);
        // At most nine characters, so a part stays far below the int64_t limit.
        if (part.empty() || part.size() > 9) return std::nullopt;
        int64_t n = 0;
        auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), n);
        // The end pointer test rejects trailing text such as "3b", which from_chars alone would
        // read as 3.
        if (ec != std::errc() || p != part.data() + part.size() || n < 0) return std::nullopt;
        v.parts.push_back(n);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    if (v.parts.size() < 2 || v.parts.size() > 4) return std::nullopt;
    return v;
}

int Compare(const Version& a, const Version& b) {
    const size_t n = std::max(a.parts.size(), b.parts.size());
    for (size_t i = 0; i < n; ++i) {
        // A missing part ranks below a present one, even a zero: "1.2" is lower than "1.2.0".
        if (i >= a.parts.size()) return -1;
        if (i >= b.parts.size()) return 1;
        if (a.parts[i] != b.parts[i]) return a.parts[i] < b.parts[i] ? -1 : 1;
    }
    return 0;
}

namespace {
// An unreadable version text blocks nothing: no update is offered and entry stays allowed.
std::optional<int> CompareWithApp(const std::string& server) {
    auto app = Version::Parse(Engine::Application::Version());
    auto other = Version::Parse(server);
    if (!app || !other) {
        Logger::Log::Error("GameSettingsResponse:: version '", server, "' is not a version number");
        return std::nullopt;
    }
    return Compare(*app, *other);
}
} // namespace

bool GameSettingsResponse::IsAllowedToEnter() const {
    auto c = CompareWithApp(AllowedVersion);
    return !c || *c >= 0;
}
// App 1.2.0 against latest 1.10.0 compares 2 with 10 as numbers, gives -1, and so offers the
// update.
bool GameSettingsResponse::IsUpdateAvailable() const {
    auto c = CompareWithApp(LatestVersion);
    return c && *c < 0;
}
// Only the exact code "fa" selects UpdateLogFa. The reference lives as long as this response.
const std::string& GameSettingsResponse::UpdateLog(const std::string& localeCode) const {
    return localeCode == "fa" ? UpdateLogFa : UpdateLogEn;
}

} // namespace Models

Engine::Task<Models::RequestResult<Models::GameSettingsResponse>> GameSettingsRepository::GetGameSettings() {
    if (Handler())
        Log("GetGameSettings", "Get game settings request sent!"); // no line once the handler is gone
    return Send<Models::GameSettingsResponse>("/api/v1/settings/user", HttpMethod::Get, std::nullopt,
                                              SendOptions::WithoutAuth());
}

GameSettingsService::GameSettingsService(const std::shared_ptr<ServiceHandler>& handler)
    : _gameSettingRepo(std::make_unique<GameSettingsRepository>(handler)) {}

Engine::Task<Models::RequestResult<Models::GameSettingsResponse>>
GameSettingsService::GetGameSettingsAsync() {
    return Fetch(shared_from_this());
}

Engine::Task<Models::RequestResult<Models::GameSettingsResponse>>
GameSettingsService::Fetch(std::shared_ptr<GameSettingsService> self) {
    auto result = co_await self->_gameSettingRepo->GetGameSettings();
    // A failed fetch leaves the earlier settings in place.
    if (result.Success) self->_currentSettings = result.Data;
    co_return result;
}

} // namespace Game::Network::Rest::Services::GameSettings
