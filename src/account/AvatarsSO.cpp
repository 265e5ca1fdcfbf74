/*
 * Loads the avatar and frame catalogue from JSON and matches it with the asset lists the server
 * sends. FromJson checks the data once, and the look-ups rely on that: keys are unique within a
 * list and the default avatar exists. Items are handed out as the same shared objects the lists
 * hold, so callers can compare pointers. The server look-ups share one path: find the service,
 * request a list, search it for the item's key.
 */
#include "account/AvatarsSO.h"
#include "account/AssetsService.h"
#include "engine/assets/Assets.h"
#include "engine/core/Random.h"
#include "foundation/Log.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"
#include "engine/json/Json.h"

#include <set>
#include <stdexcept>

namespace {
using AssetPacket = AvatarsSO::AssetPacket;
using AssetList = std::optional<std::vector<AssetPacket>>;

// A linear scan that skips null entries and returns the first match. FromJson rejects duplicate
// keys, so a loaded catalogue has at most one.
template <class Item>
std::shared_ptr<const Item> Find(const std::vector<std::shared_ptr<const Item>>& items,
                                 const std::string& key) {
    for (auto& item : items)
        if (item && item->ClientKey == key) return item;
    return nullptr;
}

// The server's keys go into a set, then the catalogue is walked, which keeps catalogue order and
// drops duplicates from the server. With a catalogue of a, b, c and server keys c, x, a, the
// result is a, c; the unknown x is passed over without a log line.
template <class Item>
std::vector<std::shared_ptr<const Item>> Available(const std::vector<std::shared_ptr<const Item>>& items,
                                                   const std::vector<AssetPacket>& server) {
    std::set<std::string> keys;
    for (auto& packet : server)
        keys.insert(packet.ClientKey);
    std::vector<std::shared_ptr<const Item>> out;
    for (auto& item : items)
        if (item && keys.count(item->ClientKey)) out.push_back(item);
    return out;
}

template <class Item>
std::shared_ptr<const Item> Random(const std::vector<std::shared_ptr<const Item>>& items,
                                   const std::shared_ptr<const Item>& fallback) {
    // Without this check an empty list would be indexed below.
    if (items.empty()) return fallback;
    // Indexing relies on Range leaving out its upper bound: three items need an index from 0 to 2.
    return items[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(items.size())))];
}

// A failed request and an unlisted key end in the same error line and an empty result, so callers
// cannot tell them apart. The strings are taken by value because they are read after the wait.
Engine::Task<std::optional<AssetPacket>> Lookup(Engine::Task<AssetList> request, std::string key,
                                                std::string errorPrefix) {
    const AssetList list = co_await request;
    if (list)
        for (auto& packet : *list)
            if (packet.ClientKey == key) co_return packet;
    Logger::Log::Error(errorPrefix + key + " is not defined on server");
    co_return std::nullopt;
}

// Gives null when there is no client or no handler. The pointer carries no ownership; callers use
// it at once to start a request and do not store it.
Game::Network::Rest::Services::Assets::IAssetsService* Service() {
    if (!Game::Network::NetworkClient::HasInstance()) return nullptr;
    auto& handler = Game::Network::NetworkClient::Instance().ServiceHandler();
    return handler ? &handler->AssetsService() : nullptr;
}

// Stands in for a request when there is no service, so Lookup still runs and writes its error
// line.
Engine::Task<AssetList> NoList() {
    return Engine::Tasks::FromResult<AssetList>(std::nullopt);
}

template <class Item>
std::string KeyOf(const std::shared_ptr<const Item>& item) {
    return item ? item->ClientKey : std::string();
}

// A missing or null field reads as empty text, which lets optional fields be left out. Another
// type throws: a sprite given as 5 fails with "sprite" must be a text.
std::string Text(const nlohmann::ordered_json& json, const char* key) {
    auto it = json.find(key);
    if (it == json.end() || it->is_null()) return {};
    if (!it->is_string()) throw std::runtime_error(std::string("\"") + key + "\" must be a text");
    return it->get<std::string>();
}
} // namespace

AvatarItemRef AvatarsSO::GetAvatar(const std::string& clientKey) const {
    if (auto item = Find(avatars, clientKey)) return item;
    Logger::Log::Error("AvatarsSO:: GetAvatar:: avatar with clientKey " + clientKey + " is not defined!");
    return defaultAvatar;
}

AvatarCoverItemRef AvatarsSO::GetAvatarCover(const std::string& clientKey) const {
    if (auto item = Find(avatarsCover, clientKey)) return item;
    Logger::Log::Error("AvatarsSO:: GetAvatarCover:: avatar cover with clientKey " + clientKey +
                       " is not defined!");
    // This can be null, since a catalogue without frames has no default frame.
    return defaultAvatarCover;
}

AvatarItemRef AvatarsSO::GetRandomAvatar() const {
    return Random(avatars, defaultAvatar);
}

AvatarCoverItemRef AvatarsSO::GetRandomAvatarCover() const {
    return Random(avatarsCover, defaultAvatarCover);
}

std::vector<AvatarItemRef>
AvatarsSO::GetAvailableAvatars(const std::vector<AssetPacket>& serverAvatars) const {
    return Available(avatars, serverAvatars);
}

std::vector<AvatarCoverItemRef>
AvatarsSO::GetAvailableAvatarCovers(const std::vector<AssetPacket>& serverAvatarCovers) const {
    return Available(avatarsCover, serverAvatarCovers);
}

// Only the item's key is used. A null item becomes an empty key instead of a crash.
Engine::Task<std::optional<AssetPacket>> AvatarsSO::GetAvatarServerResponse(AvatarItemRef item) {
    auto* service = Service();
    return Lookup(service ? service->GetUserAvatars() : NoList(), KeyOf(item),
                  "AvatarsSO:: GetAvatarServerId:: ");
}

Engine::Task<std::optional<AssetPacket>> AvatarsSO::GetAvatarFrameServerResponse(AvatarCoverItemRef item) {
    auto* service = Service();
    return Lookup(service ? service->GetUserAvatarCovers() : NoList(), KeyOf(item),
                  "AvatarsSO:: GetAvatarFrameServerId:: ");
}

Engine::Task<std::optional<AssetPacket>> AvatarsSO::GetGroupAvatarServerResponse(AvatarItemRef item) {
    auto* service = Service();
    return Lookup(service ? service->GetGroupAvatars() : NoList(), KeyOf(item),
                  "AvatarsSO:: GetGroupAvatarServerResponse:: ");
}

AvatarsSO AvatarsSO::FromJson(const nlohmann::ordered_json& json) {
    if (!json.is_object()) throw std::runtime_error("an avatar catalogue is an object");
    AvatarsSO so;
    std::set<std::string> seen;
    // A missing list, or one that is not an array, counts as empty. For avatars that leads to the
    // throw further down; for frames it is allowed.
    if (auto it = json.find("avatars"); it != json.end() && it->is_array())
        for (auto& entry : *it) {
            auto item =
                std::make_shared<AvatarItem>(AvatarItem{Text(entry, "clientKey"), Text(entry, "sprite")});
            // Insert reports false for a key already seen. An entry without a key counts as the
            // empty key, so a second such entry throws too.
            if (!seen.insert(item->ClientKey).second)
                throw std::runtime_error("avatar key \"" + item->ClientKey + "\" is listed twice");
            so.avatars.push_back(item);
        }
    // Uniqueness holds per list, so an avatar and a frame may share a key.
    seen.clear();
    if (auto it = json.find("avatarsCover"); it != json.end() && it->is_array())
        for (auto& entry : *it) {
            auto item = std::make_shared<AvatarCoverItem>(AvatarCoverItem{
                Text(entry, "clientKey"), Text(entry, "sprite"), Text(entry, "overrideIconLocalizedEntry")});
            if (!seen.insert(item->ClientKey).second)
                throw std::runtime_error("avatar cover key \"" + item->ClientKey + "\" is listed twice");
            so.avatarsCover.push_back(item);
        }
    if (so.avatars.empty()) throw std::runtime_error("an avatar catalogue lists at least one avatar");
    // The default is the very object in the list, not a copy, so comparing it with a listed item
    // by pointer works.
    so.defaultAvatar = Find(so.avatars, Text(json, "defaultAvatar"));
    if (!so.defaultAvatar) throw std::runtime_error("\"defaultAvatar\" names no avatar of the catalogue");
    const std::string coverKey = Text(json, "defaultAvatarCover");
    // Frames may be left out only together with their default. No frames and no key leaves the
    // default null; no frames but the key "f" throws, because "f" cannot be found.
    if (!so.avatarsCover.empty() || !coverKey.empty()) {
        so.defaultAvatarCover = Find(so.avatarsCover, coverKey);
        if (!so.defaultAvatarCover)
            throw std::runtime_error("\"defaultAvatarCover\" names no frame of the catalogue");
    }
    return so;
}

void AvatarsSO::RegisterAssetTypes() {
    Engine::Resources::Assets::RegisterType<AvatarsSO>("AvatarsSO", &AvatarsSO::FromJson);
    // A picture without a sprite loads with an empty name and does not throw.
    Engine::Resources::Assets::RegisterType<PictureAsset>(
        "PictureAsset",
        [](const nlohmann::ordered_json& json) { return PictureAsset{Text(json, "sprite")}; });
}
