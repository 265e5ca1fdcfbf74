#pragma once
#include "engine/json/Model.h"

#include <string>

namespace Game::Network::Rest::Services::Group::Models {

// A group record; only its id is read so far.
struct GroupInfoPacket {
    std::string Id;
    ENGINE_JSON_FIELDS(Engine::Json::Field("id", &GroupInfoPacket::Id))
};

} // namespace Game::Network::Rest::Services::Group::Models
