#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Scenes.h"
#include "matches/GamesSO.h"

#include <memory>
#include <string>
#include <vector>

class GroupsController;
class FriendChatController;
class FriendlyGameController;

namespace GameSelection {
class GameSelectionController;
class SelectGameBtn;
} // namespace GameSelection

// The buttons of the friendly-games panel of a chat.
class FriendlyGameView : public Engine::Behaviour {
public:
    Engine::Ref<Engine::SceneObject> gamesHolder;
    Engine::Template selectGameBtn; // a SelectGameBtn

    void Init(FriendlyGameController& controller);
    // One button per game that is not preview-only, in catalogue order.
    void LoadGames(const std::vector<std::shared_ptr<GameInfo>>& games);
    void DestroyGameInstances();
    const std::vector<Engine::Ref<GameSelection::SelectGameBtn>>& Instances() const { return _instances; }

private:
    std::vector<Engine::Ref<GameSelection::SelectGameBtn>> _instances;
    Engine::Ref<FriendlyGameController> _controller;
};

// The friendly-games panel of a direct or group chat: a tap on a game starts a friendly match of it through
// the lobby, and the chat it was started from is remembered so that the menu reopens it afterwards.
class FriendlyGameController : public Engine::Behaviour {
public:
    static constexpr const char* FRIENDLY_MODE_TAG = "2PLAYER_CASUAL";

    bool isGroup = false; // the panel of the group chat

    void Start() override;
    void LoadGames();
    void OnLoadGames(const std::vector<std::shared_ptr<GameInfo>>& infos);
    void StartGame(const std::shared_ptr<GameInfo>& info);
    void JoinGame(const std::string& matchId, const std::shared_ptr<GameInfo>& gameInfo);

    // The game's single active mode tagged for friendly matches; none when there is not exactly one.
    static std::shared_ptr<GameConfig> FriendlyMode(const GameInfo& info);

private:
    void SaveChatKey();

    Engine::Ref<FriendlyGameView> _view;
    Engine::Ref<GroupsController> _groupController;
    Engine::Ref<FriendChatController> _friendChatController;
    Engine::Ref<GameSelection::GameSelectionController> _gameSelectionController;
};
