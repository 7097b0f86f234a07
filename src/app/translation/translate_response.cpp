/*
 * Reads a translation server reply in three passes: strict_check refuses malformed text, a SAX
 * pass with DuplicateCheck refuses a known member given twice, and MemberReader copies each known
 * member by kind into TranslateResponse, reporting the first type fault. Null and absent members
 * stay empty and unknown members are ignored. to_poll_json writes every known member back in a
 * fixed order, null where empty.
 */
#include "app/translation/translate_response.h"

#include <array>
#include <limits>
#include <set>

namespace voxloom::app {
namespace {

// Only these names are checked for repeats at the top level; any other key may appear twice
// without fault.
constexpr std::array<std::string_view, 15> kMembers = {
    "success", "task_id", "done", "progress", "chunks", "final", "error",
    "failed_blocks", "block_done", "block_total", "partial_error", "detail", "models", "tail_truncated",
    "kept_blocks",
};

bool is_member(std::string_view key) {
    for (std::string_view name : kMembers)
        if (name == key) return true;
    return false;
}

// Finds a known member given twice, in the reply object or in its `final` object. The
// text has passed strict_check already, so the events are well formed.
class DuplicateCheck {
public:
    bool null() { return value(); }
    bool boolean(bool) { return value(); }
    bool number_integer(Json::number_integer_t) { return value(); }
    bool number_unsigned(Json::number_unsigned_t) { return value(); }
    bool number_float(Json::number_float_t, const Json::string_t&) { return value(); }
    bool string(Json::string_t&) { return value(); }
    bool binary(Json::binary_t&) { return value(); }
    // Depth 1 is the reply object; an object at depth 2 whose top key is "final" opens the scope
    // where `text` is watched.
    bool start_object(std::size_t) {
        ++depth_;
        if (depth_ == 2 && top_key_ == "final") in_final_ = true;
        return true;
    }
    bool start_array(std::size_t) {
        ++depth_;
        return true;
    }
    bool end_object() { return leave(); }
    bool end_array() { return leave(); }
    // Every depth-1 key updates top_key_, so a nested object is judged by the member holding it:
    // {"final":{"text":"a","text":"b"}} is caught, {"x":1,"x":2} passes.
    bool key(Json::string_t& key) {
        if (depth_ == 1) {
            top_key_ = key;
            if (is_member(key) && !top_seen_.insert(key).second) return duplicate("`" + key + "`");
        } else if (depth_ == 2 && in_final_ && key == "text") {
            if (final_text_seen_) return duplicate("`text` of `final`");
            final_text_seen_ = true;
        }
        return true;
    }
    // Keeps the first fault only; returning false stops the parse.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        if (!fault_) fault_ = error.what();
        return false;
    }

    const std::optional<std::string>& fault() const { return fault_; }

private:
    bool value() { return true; }
    // Leaving any depth-2 container clears in_final_, so `text` in a later nested object is not
    // counted as final's.
    bool leave() {
        if (depth_ == 2) in_final_ = false;
        --depth_;
        return true;
    }
    // Returning false stops sax_parse at the first duplicate, so the fault names that one only.
    bool duplicate(const std::string& what) {
        fault_ = "duplicate member " + what;
        return false;
    }

    std::size_t depth_ = 0;
    std::string top_key_;
    std::set<std::string, std::less<>> top_seen_;
    bool in_final_ = false;
    bool final_text_seen_ = false;
    std::optional<std::string> fault_;
};

// Reads one member by kind into `out`; a wrong kind gives the fault's text.
class MemberReader {
public:
    explicit MemberReader(const Json& object) : object_(object) {}

    // Null counts as absent, so {"error": null} leaves `error` empty instead of failing the string
    // check.
    const Json* find(const char* key) const {
        auto it = object_.find(key);
        if (it == object_.end() || it->is_null()) return nullptr;
        return &*it;
    }

    void boolean(const char* key, std::optional<bool>& out) {
        if (const Json* v = find(key)) {
            if (v->is_boolean()) out = v->get<bool>();
            else fail(key, "a boolean");
        }
    }
    void text(const char* key, std::optional<std::string>& out) {
        if (const Json* v = find(key)) {
            if (v->is_string()) out = v->get<std::string>();
            else fail(key, "a string");
        }
    }
    void int64(const char* key, std::optional<std::int64_t>& out) {
        if (const Json* v = find(key)) {
            if (v->is_number_integer() && fits<std::int64_t>(*v)) out = v->get<std::int64_t>();
            else fail(key, "a 64-bit integer");
        }
    }
    void int32(const char* key, std::optional<std::int32_t>& out) {
        if (const Json* v = find(key)) {
            // fits has checked the range, so the narrowing keeps the value; 2147483648 fails and
            // gives "a 32-bit integer".
            if (v->is_number_integer() && fits<std::int32_t>(*v)) out = static_cast<std::int32_t>(v->get<std::int64_t>());
            else fail(key, "a 32-bit integer");
        }
    }
    void texts(const char* key, std::optional<std::vector<std::string>>& out) {
        if (const Json* v = find(key)) {
            // A list with any non-string item is refused whole and `out` stays unchanged.
            if (!v->is_array()) return fail(key, "a list of strings");
            std::vector<std::string> items;
            for (const Json& item : *v) {
                if (!item.is_string()) return fail(key, "a list of strings");
                items.push_back(item.get<std::string>());
            }
            out = std::move(items);
        }
    }
    void final_text(std::optional<FinalText>& out) {
        if (const Json* v = find("final")) {
            if (!v->is_object()) return fail("final", "an object with `text`");
            auto text = v->find("text");
            // Here a null `text` is present, not absent: {"final":{"text":null}} fails the string
            // check below.
            if (text == v->end()) return fail("final", "an object with `text` (missing)");
            if (!text->is_string()) return fail("final", "an object whose `text` is a string");
            out = FinalText{text->get<std::string>()};
        }
    }

    const std::optional<std::string>& fault() const { return fault_; }

private:
    template <class Int>
    static bool fits(const Json& v) {
        // Unsigned values are compared as unsigned, so 2^63 and above cannot wrap negative; signed
        // ones are checked against both bounds.
        if (v.is_number_unsigned())
            return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<Int>::max());
        const std::int64_t n = v.get<std::int64_t>();
        return n >= std::numeric_limits<Int>::min() && n <= std::numeric_limits<Int>::max();
    }
    void fail(const char* key, const char* wanted) {
        // The first fault is kept, so the error names the earliest bad member in
        // read_translate_response's order.
        if (!fault_) fault_ = std::string("invalid type: `") + key + "` must be " + wanted;
    }

    const Json& object_;
    std::optional<std::string> fault_;
};

// An empty member becomes JSON null, so every key is always written.
OrderedJson nullable(const auto& member) { return member ? OrderedJson(*member) : OrderedJson(nullptr); }

}  // namespace

Result<TranslateResponse> read_translate_response(std::string_view text) {
    if (auto refusal = json::strict_check(text)) return make_error(refusal->text);
    DuplicateCheck duplicates;
    (void)Json::sax_parse(text, &duplicates, nlohmann::detail::input_format_t::json, /*strict=*/true);
    if (duplicates.fault()) return make_error(*duplicates.fault());
    // With exceptions off, a failed parse gives a discarded value, which is not an object and is
    // refused below.
    const Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!value.is_object()) return make_error("invalid type: the reply must be a JSON object");

    TranslateResponse reply;
    MemberReader read(value);
    // Each reader leaves its member empty on a fault and the rest still run; only the first fault
    // is reported.
    read.boolean("success", reply.success);
    read.int64("task_id", reply.task_id);
    read.boolean("done", reply.done);
    read.int32("progress", reply.progress);
    read.texts("chunks", reply.chunks);
    read.final_text(reply.final_text);
    read.text("error", reply.error);
    read.int64("failed_blocks", reply.failed_blocks);
    read.int64("block_done", reply.block_done);
    read.int64("block_total", reply.block_total);
    read.text("partial_error", reply.partial_error);
    read.text("detail", reply.detail);
    read.texts("models", reply.models);
    read.boolean("tail_truncated", reply.tail_truncated);
    read.int64("kept_blocks", reply.kept_blocks);
    // One bad member refuses the whole reply, even when the others were read fine.
    if (read.fault()) return make_error(*read.fault());
    return reply;
}

OrderedJson TranslateResponse::to_poll_json() const {
    OrderedJson out = OrderedJson::object();
    out["success"] = nullable(success);
    out["task_id"] = nullable(task_id);
    out["done"] = nullable(done);
    out["progress"] = nullable(progress);
    out["chunks"] = nullable(chunks);
    // `final` is rebuilt with `text` as its only member; any other members of the received object
    // are not passed on.
    out["final"] = final_text ? OrderedJson({{"text", final_text->text}}) : OrderedJson(nullptr);
    out["error"] = nullable(error);
    out["failed_blocks"] = nullable(failed_blocks);
    out["block_done"] = nullable(block_done);
    out["block_total"] = nullable(block_total);
    out["partial_error"] = nullable(partial_error);
    out["detail"] = nullable(detail);
    out["models"] = nullable(models);
    out["tail_truncated"] = nullable(tail_truncated);
    out["kept_blocks"] = nullable(kept_blocks);
    return out;
}

}  // namespace voxloom::app
