#pragma once
#include <string>

// What the member rows and the invitable-friend rows ask of the group info panel, which implements it.
class IGroupInfoController {
public:
    virtual ~IGroupInfoController() = default;
    // Whether the player moderates the group the panel shows.
    virtual bool AmIModerator() const = 0;
    virtual void KickUser(const std::string& username) = 0;
    // Invites a friend (by user id) into the group the panel shows.
    virtual void AddUser(const std::string& userId) = 0;
};
