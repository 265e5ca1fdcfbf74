#pragma once
// Whether two JSON values are the same to the last detail: kinds included (an unsigned 5 is not a signed
// 5, a float 1.0 is not an integer 1) and floats bit for bit (-0.0 is not 0.0), members in the same order.
#include <nlohmann/json.hpp>

#include <cstring>

namespace Engine::Testing {

inline bool SameJson(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
    case nlohmann::ordered_json::value_t::object: {
        if (a.size() != b.size()) return false;
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
            if (i.key() != j.key() || !SameJson(*i, *j)) return false;
        return true;
    }
    case nlohmann::ordered_json::value_t::array: {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!SameJson(a[i], b[i])) return false;
        return true;
    }
    case nlohmann::ordered_json::value_t::number_float: {
        const double x = a.get<double>(), y = b.get<double>();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    default:
        return a == b;
    }
}

} // namespace Engine::Testing
