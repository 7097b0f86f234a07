/*
 * Checks text strictly before a value is built. strict_check refuses a leading UTF-8 byte-order
 * mark, then runs the library's event reader with DepthCheck, which builds nothing and records the
 * first refusal. parse builds the value only when that check passes. The writers pick the settings
 * or wire layout and replace ill-formed UTF-8 rather than throw. The member accessors give a value
 * only when it has the wanted type.
 */
#include "common/json.h"

namespace voxloom::json {
namespace {

// Follows the reader's events and stops it at the first level past the bound or the
// first syntax error, keeping the reason.
class DepthCheck {
public:
    explicit DepthCheck(std::size_t max_depth) : max_depth_(max_depth) {}

    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(Json::number_integer_t) { return true; }
    bool number_unsigned(Json::number_unsigned_t) { return true; }
    bool number_float(Json::number_float_t, const Json::string_t&) { return true; }
    bool string(Json::string_t&) { return true; }
    bool binary(Json::binary_t&) { return true; }
    bool key(Json::string_t&) { return true; }
    // Arrays and objects both count as one level.
    bool start_object(std::size_t) { return enter(); }
    bool start_array(std::size_t) { return enter(); }
    bool end_object() { return leave(); }
    bool end_array() { return leave(); }
    // Returning false stops the reader at once, so only the first error is kept.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        refusal_ = Refusal{Refusal::Kind::Syntax, error.what()};
        return false;
    }

    const std::optional<Refusal>& refusal() const { return refusal_; }

private:
    bool enter() {
        // The count rises before the test. With max_depth 128, the 128th open level passes and the
        // 129th is refused.
        if (++depth_ <= max_depth_) return true;
        refusal_ = Refusal{Refusal::Kind::TooDeep,
                           "the JSON value nests deeper than " + std::to_string(max_depth_) + " levels"};
        return false;
    }
    bool leave() {
        --depth_;
        return true;
    }

    std::size_t max_depth_;
    std::size_t depth_ = 0;
    std::optional<Refusal> refusal_;
};

}  // namespace

std::optional<Refusal> strict_check(std::string_view text, std::size_t max_depth) {
    if (text.starts_with("\xEF\xBB\xBF"))
        return Refusal{Refusal::Kind::ByteOrderMark, "a byte-order mark stands before the JSON value"};
    DepthCheck check(max_depth);
    const bool whole = Json::sax_parse(text, &check, nlohmann::detail::input_format_t::json, /*strict=*/true);
    if (whole) return std::nullopt;
    // Covers the reader stopping with neither handler having recorded a reason.
    return check.refusal().value_or(Refusal{Refusal::Kind::Syntax, "the text is not one JSON value"});
}

std::optional<Json> parse(std::string_view text) {
    if (strict_check(text)) return std::nullopt;
    // With allow_exceptions false, a failure gives a discarded value instead of throwing; it is
    // tested just below.
    Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::string to_settings_text(const Json& value) {
    return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

std::string to_compact(const Json& value) {
    // An indent of -1 gives the compact form with no spaces or line breaks.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string to_compact(const OrderedJson& value) {
    return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

// A non-object, a missing key or a non-string member all give nothing.
std::optional<std::string> string_member(const Json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<bool> bool_member(const Json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

}  // namespace voxloom::json
