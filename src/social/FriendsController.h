#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Scenes.h"
#include "engine/core/Task.h"

#include <cstdint>
#include <functional>
#include <string>

class FriendsControllerView;

// The friends screen of the menu: incoming friend requests, the player's friends and up to five suggested
// players. While updates are enabled and the screen is active it polls the requests and the friends. It also
// sends friend requests by user name and removes friends (for the direct chat).
class FriendsController : public Engine::Behaviour {
public:
    Engine::Template requestSentPopup; // an InfoPopup
    float refreshDelay = 5.0f;         // seconds between two polls

    // Clears the loaded flag and runs the load sequence.
    void Refresh();
    // The load sequence (requests, then friends, then suggestions once); nothing while it has run since the
    // last reset.
    void LoadFriends();
    void EnableUpdates() { _canUpdateRequests = true; }
    void DisableUpdates() { _canUpdateRequests = false; }
    // Removes the friend with that user id, then reloads whatever the answer.
    void RemoveFriend(const std::string& friendId);
    // Sends a friend request to the player with that user name (looked up as typed). onFailure gets an
    // "Errors" key. The callbacks run only while this screen lives; a caller with a shorter life checks its
    // own.
    void SubmitRequestAsync(const std::string& username, std::function<void(const std::string&)> onFailure = {},
                            std::function<void()> onSuccess = {});
    // The three fetch-and-fill steps. A list's fill comes from the fetch started last: an answer to an older
    // fetch that arrives after a newer one was applied is dropped.
    Engine::Task<> LoadFriendRequests();
    Engine::Task<> LoadAcceptedFriends();
    Engine::Task<> LoadRecommendedPlayers();

    // The "Errors" key of a server error code of a friend request.
    static std::string GetLocalizedErrorCode(const std::string& errorCode);

    bool CanUpdateRequests() const { return _canUpdateRequests; }
    bool IsLoaded() const { return _isLoaded; }
    // Whether a poll's fetches are still unanswered (a due poll waits for them).
    bool IsPolling() const { return _pollsInFlight > 0; }

    void Start() override;
    void Update() override;
    // The poll timer counts frame time.
    bool WantsFrames() const override { return _canUpdateRequests; }

private:
    // Which fetch of a list is the newest one started and which the newest one applied.
    struct ListFetches {
        uint64_t started = 0;
        uint64_t applied = 0;
    };
    Engine::Task<> LoadSequence();
    Engine::Task<> PollOnce(Engine::Task<> requests, Engine::Task<> friends);
    Engine::Task<> SubmitRequestFlow(std::string username, std::function<void(const std::string&)> onFailure,
                                     std::function<void()> onSuccess);
    Engine::Task<> RemoveFriendFlow(std::string friendId);
    FriendsControllerView* View();

    Engine::Ref<FriendsControllerView> _view;
    float _currentTimer = 0;
    bool _canUpdateRequests = false;
    bool _isLoaded = false;
    bool _isRecommendedLoaded = false;
    int _pollsInFlight = 0;
    ListFetches _requestFetches;
    ListFetches _friendFetches;
};
