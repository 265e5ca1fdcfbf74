#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace Engine::Crypto {

// A 32-byte key whose bytes are wiped (OPENSSL_cleanse) when the object ends, copies included.
class SecretKey {
public:
    static constexpr std::size_t Size = 32;

    SecretKey() = default; // all zero
    explicit SecretKey(std::span<const std::uint8_t, Size> bytes);
    SecretKey(const SecretKey& other) = default;
    SecretKey& operator=(const SecretKey& other);
    ~SecretKey();

    const std::uint8_t* Data() const { return _bytes.data(); }
    std::span<const std::uint8_t, Size> Bytes() const { return _bytes; }

    // Constant-time comparison.
    friend bool operator==(const SecretKey& a, const SecretKey& b);

private:
    std::array<std::uint8_t, Size> _bytes{};
};

} // namespace Engine::Crypto
