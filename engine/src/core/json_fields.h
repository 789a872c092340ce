// Tolerant readers of JSON object fields for the scene and layout files: a field that is missing or of
// the wrong type reads as the default.
#pragma once

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "gx/core.h"

namespace gx::json_fields {

using nlohmann::json;

// No file of the game nests arrays and objects more than a dozen levels; a deeper one is refused
// before it is parsed (the readers walk the tree recursively, and a deep one costs time and memory).
constexpr int kMaxDepth = 100;

// True when the text nests arrays and objects (outside strings) deeper than `limit`.
inline bool NestsDeeperThan(std::string_view s, int limit) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// json::parse without exceptions, refusing (as discarded, with a log line naming `what`) a document
// nested deeper than kMaxDepth.
inline json ParseCapped(std::string_view bytes, const std::string& what) {
    if (NestsDeeperThan(bytes, kMaxDepth)) {
        Log("JSON: %s nests deeper than %d levels; refused", what.c_str(), kMaxDepth);
        return json(json::value_t::discarded);
    }
    return json::parse(bytes, nullptr, false);
}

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
