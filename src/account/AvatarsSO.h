#pragma once
#include "account/Models.h"
#include "engine/core/Task.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One avatar of a local catalogue. Items are compared by identity: two look-ups of one key give one object.
struct AvatarItem {
    std::string ClientKey;
    std::string Sprite;
};

// One avatar frame of the local catalogue.
struct AvatarCoverItem {
    std::string ClientKey;
    std::string Sprite;
    // Entry of the localised asset table "AvatarCovers" whose picture the frame picker shows instead of
    // Sprite; empty when none. Avatar widgets always show Sprite.
    std::string OverrideIconLocalizedEntry;
};

using AvatarItemRef = std::shared_ptr<const AvatarItem>;
using AvatarCoverItemRef = std::shared_ptr<const AvatarCoverItem>;

// A picture named by a localised asset table.
struct PictureAsset {
    std::string Sprite;
};

// A local catalogue of avatars and frames (the player's, or the groups' where only the avatars are read).
// Made from its data file and never changed at run time.
class AvatarsSO {
public:
    using AssetPacket = Game::Network::Rest::Services::Assets::Models::AssetPacket;

    std::vector<AvatarItemRef> avatars;
    std::vector<AvatarCoverItemRef> avatarsCover;
    AvatarItemRef defaultAvatar;
    AvatarCoverItemRef defaultAvatarCover;

    // The item with the key (exact comparison); the default, with an error line, when there is none.
    AvatarItemRef GetAvatar(const std::string& clientKey) const;
    AvatarCoverItemRef GetAvatarCover(const std::string& clientKey) const;
    AvatarItemRef GetDefaultAvatar() const { return defaultAvatar; }
    AvatarCoverItemRef GetDefaultAvatarCover() const { return defaultAvatarCover; }
    AvatarItemRef GetRandomAvatar() const;
    AvatarCoverItemRef GetRandomAvatarCover() const;
    // The catalogue's items, in catalogue order, that one of the server's assets names.
    std::vector<AvatarItemRef> GetAvailableAvatars(const std::vector<AssetPacket>& serverAvatars) const;
    std::vector<AvatarCoverItemRef>
    GetAvailableAvatarCovers(const std::vector<AssetPacket>& serverAvatarCovers) const;

    // The server's asset of a local item, from a fresh request of the server's list; none, with an error
    // line, when the server does not list it (or the request fails).
    static Engine::Task<std::optional<AssetPacket>> GetAvatarServerResponse(AvatarItemRef item);
    static Engine::Task<std::optional<AssetPacket>> GetAvatarFrameServerResponse(AvatarCoverItemRef item);
    static Engine::Task<std::optional<AssetPacket>> GetGroupAvatarServerResponse(AvatarItemRef item);

    // Reads a catalogue file:
    //   {"avatars": [{"clientKey", "sprite"}], "avatarsCover": [{"clientKey", "sprite",
    //    "overrideIconLocalizedEntry"?}], "defaultAvatar": key, "defaultAvatarCover": key}
    // The defaults name items of the lists; a catalogue of group avatars may leave out the frames. Throws on
    // a duplicate key, an empty avatar list and a default that names no item.
    static AvatarsSO FromJson(const nlohmann::ordered_json& json);
    // Registers the catalogue and the localised picture with the resource loader.
    static void RegisterAssetTypes();
};
