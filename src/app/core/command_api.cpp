/*
 * Typed accessors over the JSON object of bound arguments. Each required getter that has an
 * optional twin delegates to it and throws when the key is absent. Every getter throws
 * std::logic_error through not_bound() when the stored value has the wrong kind, so a body's
 * mistake surfaces in the dispatcher's exception filter.
 */
#include "app/core/command_api.h"

#include <stdexcept>

namespace voxloom::app {
namespace {

[[noreturn]] void not_bound(const char* key, const char* kind) {
    throw std::logic_error(std::string("argument `") + key + "` is not bound as " + kind);
}

}  // namespace

bool BoundArgs::has(const char* key) const { return values_.contains(key); }

std::string BoundArgs::text(const char* key) const {
    // A wrong kind throws inside opt_text with the same message, so both cases read alike.
    if (auto value = opt_text(key)) return *value;
    not_bound(key, "text");
}

std::optional<std::string> BoundArgs::opt_text(const char* key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (!it->is_string()) not_bound(key, "text");
    return it->get<std::string>();
}

bool BoundArgs::flag(const char* key) const {
    if (auto value = opt_flag(key)) return *value;
    not_bound(key, "a flag");
}

std::optional<bool> BoundArgs::opt_flag(const char* key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (!it->is_boolean()) not_bound(key, "a flag");
    return it->get<bool>();
}

std::int64_t BoundArgs::integer(const char* key) const {
    if (auto value = opt_integer(key)) return *value;
    not_bound(key, "an integer");
}

std::optional<std::int64_t> BoundArgs::opt_integer(const char* key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (!it->is_number_integer()) not_bound(key, "an integer");
    // An unsigned JSON number above INT64_MAX, such as 2^63, is refused rather than read into a
    // negative int64.
    if (it->is_number_unsigned() &&
        it->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
        not_bound(key, "an integer");
    return it->get<std::int64_t>();
}

double BoundArgs::number(const char* key) const {
    auto it = values_.find(key);
    // Any numeric kind is accepted; an integer such as 5 is read as 5.0.
    if (it == values_.end() || !it->is_number()) not_bound(key, "a number");
    return it->get<double>();
}

std::vector<std::string> BoundArgs::texts(const char* key) const {
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_array()) not_bound(key, "a list of texts");
    std::vector<std::string> out;
    out.reserve(it->size());
    for (const Json& element : *it) {
        // One non-string element refuses the whole list; for example, ["a", 1] throws rather than
        // returning ["a"].
        if (!element.is_string()) not_bound(key, "a list of texts");
        out.push_back(element.get<std::string>());
    }
    return out;
}

const Json& BoundArgs::value(const char* key) const {
    auto it = values_.find(key);
    // A key bound to null is present, so value() returns that null instead of throwing.
    if (it == values_.end()) not_bound(key, "a JSON value");
    return *it;
}

std::optional<Json> BoundArgs::opt_value(const char* key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    // Returns a copy of the stored value, so it outlives this BoundArgs.
    return *it;
}

}  // namespace voxloom::app
