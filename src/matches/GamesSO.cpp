/*
 * Reads the games catalogue from a JSON asset, checks it and answers lookups on it. Load builds
 * the games and their modes, then runs Validate before returning, so a catalogue that breaks a
 * rule is not handed out. The lookups still handle empty and duplicate entries themselves, so they
 * do not depend on that check. Display texts are stored as keys and resolved through localization
 * when asked for.
 */
#include "matches/GamesSO.h"
#include "engine/assets/Assets.h"
#include "engine/localization/Localization.h"

#include <algorithm>
#include <set>
#include <stdexcept>

bool GameConfig::HasDefinition(const std::string& tag) const {
    return std::find(configDefinitions.begin(), configDefinitions.end(), tag) != configDefinitions.end();
}

std::string GameConfig::GetLocalizedDescription() const {
    return Engine::L10n::Localization::GetString("GamesList", description);
}

// Leaves out empty and inactive modes. The vector is new on each call, but the modes in it are
// shared, so changes to them reach the catalogue.
std::vector<std::shared_ptr<GameConfig>> GameInfo::GameConfigs() const {
    std::vector<std::shared_ptr<GameConfig>> active;
    for (const auto& c : gameConfigs)
        if (c && c->isActive) active.push_back(c);
    return active;
}

std::string GameInfo::GetLocalizedDisplayName() const {
    return Engine::L10n::Localization::GetString("GamesList", displayName);
}

std::string GameInfo::ToString() const {
    return "Title: " + title + ", Scene Name: " + sceneName + ", Display Name: " + displayName;
}

// Succeeds only for exactly one match. info is emptied first and filled last, so it is null
// whenever the result is false, including when two entries share the id.
bool GamesSO::GetGameInfoByServerId(const std::string& serverId, std::shared_ptr<GameInfo>& info) const {
    info.reset();
    std::shared_ptr<GameInfo> found;
    for (const auto& g : availableGames) {
        if (!g || g->serverId != serverId) continue;
        if (found) return false;
        found = g;
    }
    info = found;
    return static_cast<bool>(found);
}

// Follows the same rule as the lookup by server id: no match and several matches both give null.
std::shared_ptr<GameInfo> GamesSO::GetGameInfoByTitle(const std::string& title) const {
    std::shared_ptr<GameInfo> found;
    for (const auto& g : availableGames) {
        if (!g || g->title != title) continue;
        if (found) return nullptr;
        found = g;
    }
    return found;
}

void GamesSO::Validate(const GamesSO& catalogue) {
    std::set<std::string> ids, titles;
    for (const auto& g : catalogue.availableGames) {
        if (!g) throw std::invalid_argument("an empty entry");
        // insert reports false in second when the value is already in the set, which catches
        // duplicates in a single pass.
        if (!ids.insert(g->serverId).second)
            throw std::invalid_argument("server id " + g->serverId + " twice");
        if (!titles.insert(g->title).second) throw std::invalid_argument("title " + g->title + " twice");
        // These two games need two players in every mode, whatever tags the mode carries.
        const bool alwaysTwo = g->serverId == "MORABARABA" || g->serverId == "DOT_LINE";
        for (const auto& c : g->gameConfigs) {
            if (!c) throw std::invalid_argument(g->title + ": an empty mode");
            const bool two = c->HasDefinition("2PLAYER_CASUAL");
            // The two-player tag wins: a mode with both tags is checked against 2 only.
            const bool four = !two && c->HasDefinition("4PLAYER_CASUAL");
            if ((two || alwaysTwo) && c->playerCount != 2)
                throw std::invalid_argument(g->title + ": a two-player mode with " +
                                            std::to_string(c->playerCount) + " players");
            if (four && c->playerCount != 4)
                throw std::invalid_argument(g->title + ": a four-player mode with " +
                                            std::to_string(c->playerCount) + " players");
            // Catches modes no tag rule covers, such as an untagged one whose playerCount was left
            // out and so loaded as 0.
            if (c->playerCount < 1) throw std::invalid_argument(g->title + ": a mode without players");
        }
    }
}

std::shared_ptr<GamesSO> GamesSO::Load(const std::string& path) {
    using Engine::Resources::AssetError;
    // Read outside the try block, so its errors reach the caller unchanged.
    auto json = Engine::Resources::Assets::ReadJson(path);
    auto catalogue = std::make_shared<GamesSO>();
    try {
        for (const auto& g : json.at("availableGames")) {
            auto info = std::make_shared<GameInfo>();
            // Title and server id are required, as at() throws when the key is absent. The fields
            // read with value() fall back to a default.
            info->title = g.at("title").get<std::string>();
            info->serverId = g.at("serverId").get<std::string>();
            info->sceneName = g.value("sceneName", "");
            info->displayName = g.value("displayName", "");
            info->thumbnail = g.value("thumbnail", "");
            info->banner = g.value("banner", "");
            info->icon = g.value("icon", "");
            info->tutorialContent = g.value("tutorialContent", "");
            info->onlyPreview = g.value("onlyPreview", false);
            if (g.contains("gameConfigs"))
                for (const auto& c : g.at("gameConfigs")) {
                    auto config = std::make_shared<GameConfig>();
                    config->description = c.value("description", "");
                    if (c.contains("configDefinitions"))
                        config->configDefinitions = c.at("configDefinitions").get<std::vector<std::string>>();
                    // A mode is active unless the file says otherwise.
                    config->isActive = c.value("isActive", true);
                    config->playerCount = c.value("playerCount", 0);
                    config->canStartWithBot = c.value("canStartWithBot", false);
                    info->gameConfigs.push_back(config);
                }
            catalogue->availableGames.push_back(info);
        }
        if (json.contains("botsNames"))
            catalogue->botsNames =
                Engine::Resources::Assets::ReadText(json.at("botsNames").get<std::string>());
        // Runs inside the try block, so a broken rule reaches the caller as an AssetError that
        // names the path.
        Validate(*catalogue);
    } catch (const AssetError&) {
        // Caught ahead of the general handler, so an error from reading the bots' names file is
        // not wrapped again under this path.
        throw;
    } catch (const std::exception& e) {
        throw AssetError(path, e.what());
    }
    return catalogue;
}
