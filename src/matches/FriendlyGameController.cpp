/*
 * Fills a chat's panel with game buttons and turns a tap into a friendly match. Start finds the
 * view and the scene's controllers, then asks the lobby for the games; the answer comes back
 * through OnLoadGames, and the view makes the buttons. A tap returns to the controller's
 * StartGame, which picks the mode, hands the match to the lobby and notes the chat. JoinGame takes
 * the same path for a match that already has an id.
 */
#include "matches/FriendlyGameController.h"
#include "foundation/Log.h"
#include "foundation/SaveManager.h"
#include "matches/GameSelectionController.h"
#include "social/FriendChatController.h"
#include "social/GroupsController.h"

// ---- view ----

void FriendlyGameView::Init(FriendlyGameController& controller) {
    _controller = Engine::Ref<FriendlyGameController>(controller);
    DestroyGameInstances();
}

void FriendlyGameView::LoadGames(const std::vector<std::shared_ptr<GameInfo>>& games) {
    DestroyGameInstances();
    if (!gamesHolder || !selectGameBtn) return;
    // The buttons capture this reference rather than the view, and look the controller up again at
    // the tap, so a tap does nothing once the controller is gone.
    Engine::Ref<FriendlyGameController> controller = _controller;
    for (const auto& game : games) {
        if (!game || game->OnlyPreview()) continue;
        auto& btn = Engine::Instantiate<GameSelection::SelectGameBtn>(selectGameBtn, gamesHolder.Get());
        btn.Init(game, [controller](std::shared_ptr<GameInfo> info) {
            if (auto* c = controller.Get()) c->StartGame(info);
        });
        _instances.emplace_back(btn);
    }
    // Ordering needs the full list, so it waits until the last button has been made.
    GameSelection::OrderByCatalogue(_instances);
}

void FriendlyGameView::DestroyGameInstances() {
    // Goes through the holder's children rather than _instances, so objects placed under the
    // holder by other means are removed as well. Children already marked dead are not destroyed a
    // second time.
    if (gamesHolder)
        for (const auto& child : gamesHolder->Children())
            if (!child->IsDead()) Engine::Destroy(*child);
    _instances.clear();
}

// ---- controller ----

void FriendlyGameController::Start() {
    _view = GetComponent<FriendlyGameView>();
    // Has to come before LoadGames: the view copies its controller reference into each button it
    // makes.
    if (auto* view = _view.Get()) view->Init(*this);
    _groupController = Engine::Ref<GroupsController>(Engine::Scenes::FindFirst<GroupsController>());
    _friendChatController =
        Engine::Ref<FriendChatController>(Engine::Scenes::FindFirst<FriendChatController>());
    _gameSelectionController = Engine::Ref<GameSelection::GameSelectionController>(
        Engine::Scenes::FindFirst<GameSelection::GameSelectionController>());
    LoadGames();
}

void FriendlyGameController::LoadGames() {
    auto* lobby = _gameSelectionController.Get();
    if (!lobby) {
        Logger::Log::Warning("FriendlyGameController:: LoadGames:: no lobby to list the games");
        return;
    }
    // The lobby may answer later, so the callback holds a reference it can test instead of a bare
    // this.
    Engine::Ref<FriendlyGameController> self(*this);
    lobby->LoadGames([self](const std::vector<std::shared_ptr<GameInfo>>& infos) {
        if (auto* c = self.Get()) c->OnLoadGames(infos);
    });
}

void FriendlyGameController::OnLoadGames(const std::vector<std::shared_ptr<GameInfo>>& infos) {
    if (auto* view = _view.Get()) view->LoadGames(infos);
}

std::shared_ptr<GameConfig> FriendlyGameController::FriendlyMode(const GameInfo& info) {
    std::shared_ptr<GameConfig> found;
    for (const auto& mode : info.GameConfigs()) {
        // Null entries and modes without the tag do not count. With tags casual, other, casual the
        // second casual mode ends the search with null; with casual, other the first is returned.
        if (!mode || !mode->HasDefinition(FRIENDLY_MODE_TAG)) continue;
        if (found) return nullptr; // more than one: none is the friendly mode
        found = mode;
    }
    return found;
}

void FriendlyGameController::StartGame(const std::shared_ptr<GameInfo>& info) {
    if (!info) return;
    auto mode = FriendlyMode(*info);
    auto* lobby = _gameSelectionController.Get();
    if (!mode) {
        Logger::Log::Warning("FriendlyGameController:: StartGame:: " + info->ServerId() +
                             " has no single friendly mode");
        return;
    }
    if (!lobby) {
        Logger::Log::Warning("FriendlyGameController:: StartGame:: no lobby to start the match");
        return;
    }
    lobby->StartGame(info, mode, true);
    // Reached only after the mode and lobby checks, so a refused start leaves the remembered chat
    // as it was.
    SaveChatKey();
}

void FriendlyGameController::JoinGame(const std::string& matchId, const std::shared_ptr<GameInfo>& gameInfo) {
    if (!gameInfo) return;
    auto mode = FriendlyMode(*gameInfo);
    auto* lobby = _gameSelectionController.Get();
    if (!mode) {
        Logger::Log::Warning("FriendlyGameController:: JoinGame:: " + gameInfo->ServerId() +
                             " has no single friendly mode");
        return;
    }
    if (!lobby) {
        Logger::Log::Warning("FriendlyGameController:: JoinGame:: no lobby to join the match");
        return;
    }
    lobby->JoinGame(matchId, gameInfo, mode);
    SaveChatKey();
}

void FriendlyGameController::SaveChatKey() {
    // Writes only the key for this panel's kind of chat; the other key keeps its value.
    if (isGroup) {
        if (auto* groups = _groupController.Get())
            SaveManager::Set<std::string>("last_chat_group", groups->CurrentGroup.Id);
        else
            Logger::Log::Warning("FriendlyGameController:: SaveChatKey:: no groups controller");
        return;
    }
    if (auto* chat = _friendChatController.Get())
        SaveManager::Set<std::string>("last_chat_user", chat->Username);
    else
        Logger::Log::Warning("FriendlyGameController:: SaveChatKey:: no direct-chat controller");
}
