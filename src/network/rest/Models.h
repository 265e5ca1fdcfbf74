#pragma once
#include "engine/json/Model.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Game::Network::Rest::Models {

// The result of a REST call. Failures are values: Success false with the server's error code (the
// envelope's "message") or the HTTP client's error text, and the status (0 when no answer came).
template <class T>
struct RequestResult {
    bool Success = false;
    std::optional<std::string> ErrorCode;
    int32_t StatusCode = 0;
    T Data{};
    ENGINE_JSON_FIELDS(Engine::Json::Field("Success", &RequestResult::Success),
                       Engine::Json::Field("ErrorCode", &RequestResult::ErrorCode),
                       Engine::Json::Field("StatusCode", &RequestResult::StatusCode),
                       Engine::Json::Field("Data", &RequestResult::Data))
};

// The same for a call whose data is an array; Data is none on failure and for bool calls.
template <class T>
struct RequestArrayResult {
    bool Success = false;
    std::optional<std::string> ErrorCode;
    int32_t StatusCode = 0;
    std::optional<std::vector<T>> Data;
    ENGINE_JSON_FIELDS(Engine::Json::Field("Success", &RequestArrayResult::Success),
                       Engine::Json::Field("ErrorCode", &RequestArrayResult::ErrorCode),
                       Engine::Json::Field("StatusCode", &RequestArrayResult::StatusCode),
                       Engine::Json::Field("Data", &RequestArrayResult::Data))
};

// A group member's role, and the kind of a group system message.
struct RolePacket {
    int32_t Id = 0;
    std::string Name;
    std::string GetGroupMemberRole() const;
    std::string GetSystemMessageLocalizedText(const std::string& userName) const;
    ENGINE_JSON_FIELDS(Engine::Json::Field("id", &RolePacket::Id),
                       Engine::Json::Field("name", &RolePacket::Name))
};

} // namespace Game::Network::Rest::Models
