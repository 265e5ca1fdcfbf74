#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Matches {

// The match code's window on the coin wallet. The wallet installs its operations here when it wakes; until
// then (and in tests that install nothing) a test passes, taking and adding coins do nothing, and a cost is
// written the way the wallet writes it.
struct CoinMirror {
    // True when the mirror holds at least amount; otherwise the wallet shows the not-enough-coins popup.
    static inline std::function<bool(int32_t amount)> hasEnoughCoins;
    // Lowers the mirror by amount (no request).
    static inline std::function<void(int32_t amount)> decreaseCoins;
    // Counts the mirror up by amount.
    static inline std::function<void(int32_t amount)> increaseCoins;
    // The coin sprite and the amount for a cost above 0, otherwise the localised "FREE".
    static inline std::function<std::string(int32_t cost)> getCoinCostEmojied;

    static bool HasEnoughCoins(int32_t amount) { return hasEnoughCoins ? hasEnoughCoins(amount) : true; }
    static void DecreaseCoins(int32_t amount) {
        if (decreaseCoins) decreaseCoins(amount);
    }
    static void IncreaseCoins(int32_t amount) {
        if (increaseCoins) increaseCoins(amount);
    }
    static std::string GetCoinCostEmojied(int32_t cost);
    static void Reset() {
        hasEnoughCoins = nullptr;
        decreaseCoins = nullptr;
        increaseCoins = nullptr;
        getCoinCostEmojied = nullptr;
    }
};

// The match code's window on the player avatar catalogue: the client keys that bots may wear. Empty until
// the catalogue installs its own; a bot then gets no picture keys.
struct PlayerAvatarKeys {
    static inline std::function<std::vector<std::string>()> avatarKeys;
    static inline std::function<std::vector<std::string>()> coverKeys;
    static std::vector<std::string> Avatars() {
        return avatarKeys ? avatarKeys() : std::vector<std::string>{};
    }
    static std::vector<std::string> Covers() { return coverKeys ? coverKeys() : std::vector<std::string>{}; }
    static void Reset() {
        avatarKeys = nullptr;
        coverKeys = nullptr;
    }
};

} // namespace Matches
