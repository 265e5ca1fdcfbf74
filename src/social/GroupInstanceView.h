#pragma once
#include "engine/core/Behaviour.h"
#include "social/GroupModels.h"

namespace Engine::Ui {
class Button;
class Text;
} // namespace Engine::Ui

class GroupAvatarView;
class GroupsController;

// What the group screens share for ordering their rows.
namespace GroupRows {
// Moves the object so that it stands at that place among its siblings that are not being destroyed (rows
// removed this frame are still children until the frame ends).
void MoveToLiveIndex(Engine::SceneObject& object, int index);
// The place of the object among those siblings, or -1.
int LiveIndex(const Engine::SceneObject& object);
// Moves the object to stand right before anchor, a sibling of it.
void MoveBefore(Engine::SceneObject& object, const Engine::SceneObject& anchor);
} // namespace GroupRows

// One row of the groups list: a group of the player's (opens its chat) or a recommended one (opens its
// info). Name and description are the players' own texts: shown plain.
class GroupInstanceView : public Engine::Behaviour {
public:
    using GroupInfoPacket = Game::Network::Rest::Services::Group::Models::GroupInfoPacket;

    // Editor fields.
    Engine::Ref<Engine::Ui::Text> groupName;
    Engine::Ref<Engine::Ui::Text> description;
    Engine::Ref<GroupAvatarView> avatarView;

    void Setup(const GroupInfoPacket& packet, bool isJoined);
    bool IsJoined() const { return _isJoined; }
    const std::string& GroupId() const { return _groupId; }

private:
    Engine::Ref<Engine::Ui::Button> _btn;
    Engine::Ref<GroupsController> _controller;
    std::string _groupId;
    bool _isJoined = false;
};
