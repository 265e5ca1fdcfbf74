#pragma once
#include "account/Models.h"
#include "engine/core/Behaviour.h"

// A widget that shows a player's avatar with its frame, as the server names them (the "userProfile" avatar
// and avatar cover); a widget nobody set up shows the catalogue's defaults. Rows and panels hold it by this
// base, so they do not depend on how the pictures are looked up.
class IAvatarView : public Engine::Behaviour {
public:
    virtual void Setup(const Game::Network::Rest::Services::Assets::Models::AssetPacket& avatar,
                       const Game::Network::Rest::Services::Assets::Models::AssetPacket& cover) = 0;
};
