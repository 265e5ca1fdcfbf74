#pragma once
#include <functional>
#include <memory>
#include <string>

namespace Engine::Remote {

// Names a remote asset by its catalogue key. Each reference made from a key is an object of its own:
// copies of a reference are the same reference, while two references made from the same key are not equal.
class AssetReference {
public:
    AssetReference() = default;
    explicit AssetReference(std::string key) : _key(std::make_shared<const std::string>(std::move(key))) {}

    // Empty for an empty reference.
    const std::string& RuntimeKey() const {
        static const std::string none;
        return _key ? *_key : none;
    }
    bool RuntimeKeyIsValid() const { return _key && !_key->empty(); }

    friend bool operator==(const AssetReference& a, const AssetReference& b) { return a._key == b._key; }
    friend bool operator<(const AssetReference& a, const AssetReference& b) {
        return std::less<const void*>()(a._key.get(), b._key.get());
    }
    size_t Hash() const { return std::hash<const void*>()(_key.get()); }

private:
    std::shared_ptr<const std::string> _key;
};

} // namespace Engine::Remote

template <>
struct std::hash<Engine::Remote::AssetReference> {
    size_t operator()(const Engine::Remote::AssetReference& r) const noexcept { return r.Hash(); }
};
