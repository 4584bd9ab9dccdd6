#pragma once
// Reads plain records from JSON by field name. A key that is missing, null or of the wrong type
// keeps the record's default and is logged (key names and types only, never values); nothing
// here throws, so a bad packet cannot escape a handler.
//
// A record lists its fields, in declaration order, with
//   template <class V> void Fields(V& v) { v("status", status); v("message", message); }
// where v(key, field) returns whether the key was read.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/PlayerDetails.h"

namespace qirova::record {

namespace detail {
struct Probe {
    template <class T>
    bool operator()(const char*, T&) {
        return true;
    }
};
}  // namespace detail

template <class T>
concept Record = requires(T& t, detail::Probe& v) {
    t.Fields(v);
};

// The JSON kind a field expects, for log lines.
template <class T>
constexpr const char* Expected() {
    if constexpr (std::is_same_v<T, std::string>)
        return "string";
    else if constexpr (std::is_same_v<T, bool>)
        return "boolean";
    else if constexpr (std::is_integral_v<T>)
        return "integer";
    else if constexpr (std::is_floating_point_v<T>)
        return "number";
    else
        return "object or array";
}

class Reader;

// Reads one JSON value into a field of type T; false (field untouched) when it does not fit.
inline bool ReadValue(const nlohmann::json& v, std::string& out, const std::string&) {
    if (!v.is_string()) return false;
    out = v.get_ref<const std::string&>();
    return true;
}

inline bool ReadValue(const nlohmann::json& v, bool& out, const std::string&) {
    if (!v.is_boolean()) return false;
    out = v.get<bool>();
    return true;
}

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) bool ReadValue(const nlohmann::json& v, T& out,
                                                                           const std::string&) {
    using Limits = std::numeric_limits<T>;
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(Limits::max())) return false;
        out = static_cast<T>(u);
        return true;
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if constexpr (std::is_unsigned_v<T>) {
            if (i < 0) return false;
        } else {
            if (i < static_cast<std::int64_t>(Limits::min())) return false;
        }
        if (i > 0 && static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(Limits::max())) return false;
        out = static_cast<T>(i);
        return true;
    }
    if (v.is_number_float()) {
        // 3.0 is accepted as 3; 3.5 is not an integer
        const double d = v.get<double>();
        if (!std::isfinite(d) || std::trunc(d) != d) return false;
        const double bound = std::ldexp(1.0, Limits::digits);  // 2^31 for int, 2^63 for int64
        if (d >= bound || d < (std::is_signed_v<T> ? -bound : 0.0)) return false;
        out = static_cast<T>(d);
        return true;
    }
    return false;
}

template <class T>
requires std::is_floating_point_v<T>
bool ReadValue(const nlohmann::json& v, T& out, const std::string&) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    if constexpr (std::is_same_v<T, float>) {
        if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
            return false;
    }
    out = static_cast<T>(d);
    return true;
}

inline bool ReadValue(const nlohmann::json& v, nlohmann::json& out, const std::string&) {
    out = v;
    return true;
}

bool ReadValue(const nlohmann::json& v, PlayerDetails& out, const std::string& name);

template <Record T>
bool ReadValue(const nlohmann::json& v, T& out, const std::string& name);

template <class T>
bool ReadValue(const nlohmann::json& v, std::vector<T>& out, const std::string& name);

// Collects what could not be read and writes it as one log line when done.
class Reader {
public:
    Reader(const nlohmann::json& object, std::string name) : object_(object), name_(std::move(name)) {}
    ~Reader() { Flush(); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    template <class T>
    bool operator()(const char* key, T& field) {
        auto it = object_.find(key);
        if (it == object_.end() || it->is_null()) {
            absent_.push_back(key);
            return false;
        }
        if (ReadValue(*it, field, name_ + "." + key)) return true;
        wrong_.push_back(std::string("\"") + key + "\" is " + it->type_name() + ", not " + Expected<T>());
        return false;
    }

private:
    void Flush();

    const nlohmann::json& object_;
    std::string name_;
    std::vector<std::string> absent_;
    std::vector<std::string> wrong_;
};

void LogNotObject(std::string_view name, std::string_view type);
void LogDroppedElements(const std::string& name, std::size_t dropped, std::size_t total);

// Reads a record over `defaults`. Anything but a JSON object keeps every default and is logged.
template <Record T>
T FromJson(const nlohmann::json& json, std::string_view name, T defaults = {}) {
    if (!json.is_object()) {
        LogNotObject(name, json.type_name());
        return defaults;
    }
    Reader reader(json, std::string(name));
    defaults.Fields(reader);
    return defaults;
}

template <Record T>
bool ReadValue(const nlohmann::json& v, T& out, const std::string& name) {
    if (!v.is_object()) return false;
    Reader reader(v, name);
    out.Fields(reader);
    return true;
}

template <class T>
bool ReadValue(const nlohmann::json& v, std::vector<T>& out, const std::string& name) {
    if (!v.is_array()) return false;
    std::vector<T> items;
    items.reserve(v.size());
    std::size_t dropped = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        T item{};
        if (!v[i].is_null() && ReadValue(v[i], item, name + "[" + std::to_string(i) + "]"))
            items.push_back(std::move(item));
        else
            ++dropped;
    }
    if (dropped) LogDroppedElements(name, dropped, v.size());
    out = std::move(items);
    return true;
}

}  // namespace qirova::record
