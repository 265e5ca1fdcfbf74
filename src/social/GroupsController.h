#pragma once
#include "engine/core/Behaviour.h"
#include "social/GroupModels.h"

// The groups side of the menu. It keeps the group whose chat was opened last; at menu start it takes the
// group that a friendly match was started from ("last_chat_group") and forgets the key.
class GroupsController : public Engine::Behaviour {
public:
    using GroupInfoPacket = Game::Network::Rest::Services::Group::Models::GroupInfoPacket;

    GroupInfoPacket CurrentGroup;

    void Start() override;
};
