// Tolerant readers of JSON object fields for the scene and layout files: a field that is missing or of
// the wrong type reads as the default.
#pragma once

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

namespace gx::json_fields {

using nlohmann::json;

// A finite number, kept within ±1e9.
inline float Num(const json& j, const char* k, float def) {
    auto it = j.find(k);
    if (it == j.end() || !it->is_number()) return def;
    double v = it->get<double>();
    return std::isfinite(v) ? static_cast<float>(std::clamp(v, -1e9, 1e9)) : def;
}

inline int Int(const json& j, const char* k, int def) {
    return static_cast<int>(
        std::clamp<double>(std::floor(Num(j, k, static_cast<float>(def))), -2147483647.0, 2147483647.0));
}

inline bool Flag(const json& j, const char* k, bool def) {
    auto it = j.find(k);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : def;
}

inline std::string Str(const json& j, const char* k, const std::string& def = "") {
    auto it = j.find(k);
    return it != j.end() && it->is_string() ? it->get<std::string>() : def;
}

}  // namespace gx::json_fields
