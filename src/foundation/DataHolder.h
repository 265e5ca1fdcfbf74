#pragma once
#include "engine/json/Json.h"
#include "foundation/Singleton.h"

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

class AvatarsSO;
class GamesSO;

// The persistent holder of the catalogues and of a small cache of server data keyed by the data's type.
// Each value is kept as its JSON text, so every reader gets a fresh copy.
class DataHolder : public Singleton<DataHolder> {
public:
    // The games catalogue.
    std::shared_ptr<GamesSO> gamesSO;
    // The local avatar catalogues: the players' avatars and frames, and the groups' avatars.
    std::shared_ptr<const AvatarsSO> avatarsSO;
    std::shared_ptr<const AvatarsSO> groupAvatarSO;
    const std::shared_ptr<const AvatarsSO>& AvatarSO() const { return avatarsSO; }
    const std::shared_ptr<const AvatarsSO>& GroupAvatarSO() const { return groupAvatarSO; }

    template <class T>
    void AddLoadedData(const std::string& json) {
        _loadedData[std::type_index(typeid(T))] = json;
    }

    // Converts the stored text into a new T; false (and out reset) when nothing is stored under T.
    // A stored text that does not fit T throws the JSON reader's error.
    template <class T>
    bool GetLoadedData(T& out) const {
        auto it = _loadedData.find(std::type_index(typeid(T)));
        if (it == _loadedData.end()) {
            out = T{};
            return false;
        }
        out = Engine::Json::FromText<T>(it->second);
        return true;
    }

    template <class T>
    bool GetLoadedDataArray(std::vector<T>& out) const {
        auto it = _loadedData.find(std::type_index(typeid(T)));
        if (it == _loadedData.end()) {
            out.clear();
            return false;
        }
        out = Engine::Json::FromText<std::vector<T>>(it->second);
        return true;
    }

    void ClearLoadedData() { _loadedData.clear(); }

private:
    std::unordered_map<std::type_index, std::string> _loadedData;
};
