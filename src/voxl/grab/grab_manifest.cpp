/*
 * Reads and writes the grab manifest, one JSON object per line. A single table of fifteen fields
 * drives both directions: grab_record_line writes the fields in table order, and RecordReader, a
 * streaming event handler, looks up each top-level key in the same table to check its type and
 * store it through a member pointer. Loading splits the file into trimmed lines and keeps every
 * line that reads. Saving writes all records to a new file beside the manifest, syncs it, hands
 * its open descriptor to the caller, and then renames it over the manifest inside the held folder.
 */
#include "voxl/grab/grab_manifest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cmath>
#include <ctime>
#include <limits>
#include <set>

#include "common/clock.h"
#include "common/files.h"
#include "common/json.h"
#include "common/os_error.h"
#include "common/own_entries.h"
#include "common/text.h"
#include "voxl/console/console_output.h"

namespace voxl {
namespace {

namespace fs = std::filesystem;
using voxloom::Json;
using voxloom::OrderedJson;

// Number is the one double field (duration_s) and Count the one integer (attempts). Neither has a
// member pointer in the table, so the code names their members directly.
enum class FieldType { Text, Number, Count };

struct Field {
    const char* key;
    FieldType type;
    // Only Text rows set this pointer; Number and Count rows leave it null.
    std::string GrabRecord::*text = nullptr;
};

// Row order is the key order of every written line, while reading accepts keys in any order. A
// field left out of this table would be neither written nor read.
constexpr std::size_t kFieldCount = 15;
const Field kFields[kFieldCount] = {
    {"url", FieldType::Text, &GrabRecord::url},
    {"id", FieldType::Text, &GrabRecord::id},
    {"title", FieldType::Text, &GrabRecord::title},
    {"channel", FieldType::Text, &GrabRecord::channel},
    {"site", FieldType::Text, &GrabRecord::site},
    {"duration", FieldType::Number},
    {"published_at", FieldType::Text, &GrabRecord::published_at},
    {"status", FieldType::Text, &GrabRecord::status},
    {"subs_source", FieldType::Text, &GrabRecord::subs_source},
    {"md", FieldType::Text, &GrabRecord::md},
    {"srt", FieldType::Text, &GrabRecord::srt},
    {"attempts", FieldType::Count},
    {"error_code", FieldType::Text, &GrabRecord::error_code},
    {"error", FieldType::Text, &GrabRecord::error},
    {"updated_at", FieldType::Text, &GrabRecord::updated_at},
};

// Searches the fifteen rows in order and returns null for an unknown key, whose value the reader
// then ignores.
const Field* find_field(const std::string& key) {
    for (const Field& field : kFields)
        if (key == field.key) return &field;
    return nullptr;
}

// These are the type names used in read errors, as in: invalid type: string "x", expected f64.
const char* expected_of(FieldType type) {
    switch (type) {
        case FieldType::Text: return "a string";
        case FieldType::Number: return "f64";
        case FieldType::Count: return "u32";
    }
    return "";
}

// Reads the events of one line into a record. Positions are found again in the line text
// for the messages, since the reader's events carry none.
class RecordReader : public nlohmann::json_sax<Json> {
public:
    // The view must outlive the reader, because keys are searched for in it and result() uses its
    // length.
    explicit RecordReader(std::string_view line) : line_(line) {}

    // Null, booleans and bytes go through value(). It ignores them under unknown or nested keys,
    // names their type as an error under a known key, and fails at top level because the line is
    // not an object.
    bool null() override { return value("null"); }
    bool boolean(bool v) override { return value(std::string("boolean `") + (v ? "true" : "false") + "`"); }
    // The parser reports non-negative integers through number_unsigned, so only negative ones
    // arrive here. A Count can never hold them: attempts -1 fails as "invalid value: integer `-1`,
    // expected u32".
    bool number_integer(number_integer_t v) override {
        // Values that are nested or belong to unknown keys are dropped. At depth 0, skip() fails
        // instead, because the whole line is a bare number.
        if (!known_ || depth_ != 1) return skip();
        if (known_->type == FieldType::Number) return take_number(static_cast<double>(v));
        if (known_->type == FieldType::Count) return fail("invalid value: integer `" + std::to_string(v) + "`, expected u32");
        return value("integer `" + std::to_string(v) + "`");
    }
    bool number_unsigned(number_unsigned_t v) override {
        if (!known_ || depth_ != 1) return skip();
        if (known_->type == FieldType::Number) return take_number(static_cast<double>(v));
        if (known_->type == FieldType::Count) {
            // The range check comes before the narrowing cast: 4294967295 is stored, while
            // 4294967296 fails.
            if (v > std::numeric_limits<std::uint32_t>::max())
                return fail("invalid value: integer `" + std::to_string(v) + "`, expected u32");
            record_.attempts = static_cast<std::uint32_t>(v);
            return done_value();
        }
        return value("integer `" + std::to_string(v) + "`");
    }
    // raw keeps the number as written, so the message quotes it unchanged. A float given for
    // attempts fails here as a type error, not as a value error.
    bool number_float(number_float_t v, const string_t& raw) override {
        if (!known_ || depth_ != 1) return skip();
        if (known_->type == FieldType::Number) return take_number(v);
        return value("floating point `" + raw + "`");
    }
    bool string(string_t& v) override {
        if (!known_ || depth_ != 1) return skip();
        if (known_->type == FieldType::Text) {
            // Stores the string through the row's member pointer, which every Text row has.
            record_.*(known_->text) = v;
            return done_value();
        }
        return value("string " + Json(v).dump());
    }
    bool binary(binary_t&) override { return value("bytes"); }
    // The first object opens the record at depth 1. An object given as the value of a known key is
    // a type error ("map"). Any other nested object only deepens depth_, so its contents are
    // skipped.
    bool start_object(std::size_t) override {
        if (depth_ == 0) {
            depth_ = 1;
            return true;
        }
        if (known_ && depth_ == 1) return value("map");
        ++depth_;
        return true;
    }
    // When a nested value closes back to depth 1, known_ is cleared so the next key starts fresh.
    // Reaching depth 0 closes the record.
    bool end_object() override {
        --depth_;
        if (depth_ == 0) return true;
        if (depth_ == 1) known_ = nullptr;
        return true;
    }
    bool start_array(std::size_t) override {
        // A line that is an array rather than an object fails at once.
        if (depth_ == 0) return fail("invalid type: sequence, expected struct GrabRecord");
        if (known_ && depth_ == 1) return value("sequence");
        ++depth_;
        return true;
    }
    bool end_array() override {
        --depth_;
        if (depth_ == 1) known_ = nullptr;
        return true;
    }
    bool key(string_t& k) override {
        if (depth_ != 1) return true;
        const std::string token = Json(k).dump();
        const std::size_t at = line_.find(token, cursor_);
        if (at != std::string_view::npos) cursor_ = at + token.size();
        known_ = find_field(k);
        // Only known keys are refused as duplicates; an unknown key may repeat.
        if (known_ && !seen_.insert(k).second) return fail("duplicate field `" + k + "`");
        return true;
    }
    // Keeps only the first error, whether it came from the parser or from fail(). Returning false
    // stops the parse.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
        if (error_.empty()) {
            std::string what = e.what();
            // "[json.exception.parse_error.101] parse error at line 1, column 5: ..." → the words after the tag
            const std::size_t tag_end = what.find("] ");
            if (tag_end != std::string::npos) what = what.substr(tag_end + 2);
            error_ = what;
            (void)position;
        }
        return false;
    }

    voxloom::Result<GrabRecord> result() {
        if (!error_.empty()) return voxloom::make_error(error_);
        if (!seen_.count("url")) {
            cursor_ = line_.size();
            return voxloom::make_error(with_position("missing field `url`"));
        }
        return record_;
    }

private:
    // A scalar value: taken by the field it belongs to, or a type error.
    bool value(const std::string& found) {
        // A scalar that stands alone as the whole line is not a record.
        if (depth_ == 0) return fail("invalid type: " + found + ", expected struct GrabRecord");
        if (!known_ || depth_ != 1) return skip();
        return fail("invalid type: " + found + ", expected " + expected_of(known_->type));
    }
    bool take_number(double v) {
        if (known_->type != FieldType::Number) return fail("invalid type: number, expected " + std::string(expected_of(known_->type)));
        // A non-finite double is refused, so a duration_s read from a line is always finite.
        if (!std::isfinite(v)) return fail("invalid value: a number that is not finite, expected a finite f64");
        record_.duration_s = v;
        return done_value();
    }
    // Inside the record any value may be ignored. A skipped value at depth 0 means the whole line
    // is a bare string or number.
    bool skip() { return depth_ != 0 || fail("invalid type: value, expected struct GrabRecord"); }
    // Clears known_ once its value is stored; the next key sets it again.
    bool done_value() {
        known_ = nullptr;
        return true;
    }
    // Only the first fault is kept, and returning false ends the parse.
    bool fail(const std::string& message) {
        if (error_.empty()) error_ = with_position(message);
        return false;
    }
    std::string with_position(const std::string& message) const {
        // Gives column 1 while no key has been located yet, since cursor_ is still 0 then.
        return message + " at line 1 column " + std::to_string(std::max<std::size_t>(cursor_, 1));
    }

    std::string_view line_;
    // Offset just past the most recently located top-level key, or 0 before any key.
    std::size_t cursor_ = 0;
    // 0 outside the record, 1 inside its object, and higher inside nested values.
    int depth_ = 0;
    // The table row of the top-level key whose value comes next. It is null for unknown keys and
    // once a value has been taken.
    const Field* known_ = nullptr;
    // The known keys seen so far, used to catch duplicates and a missing url.
    std::set<std::string> seen_;
    GrabRecord record_;
    std::string error_;
};

}  // namespace

GrabRecord new_grab_record(const std::string& url) {
    GrabRecord record;
    record.url = url;
    record.status = "pending";
    return record;
}

// Every table row is written, so an empty field still appears as "" and each line carries all
// fifteen keys. A non-finite duration is written as 0, because JSON has no number for it and the
// reader accepts only finite numbers.
std::string grab_record_line(const GrabRecord& r) {
    OrderedJson line = OrderedJson::object();
    for (const Field& field : kFields) {
        switch (field.type) {
            case FieldType::Text: line[field.key] = r.*(field.text); break;
            case FieldType::Number: line[field.key] = std::isfinite(r.duration_s) ? r.duration_s : 0.0; break;
            case FieldType::Count: line[field.key] = r.attempts; break;
        }
    }
    return voxloom::json::to_compact(line);
}

// strict makes any text after the object an error. The return value of sax_parse is not needed,
// because the reader keeps the first error itself.
voxloom::Result<GrabRecord> read_grab_record(std::string_view line) {
    RecordReader reader(line);
    (void)Json::sax_parse(line, &reader, nlohmann::detail::input_format_t::json, /*strict=*/true);
    return reader.result();
}

namespace {

// Splits on '\n', removes CRLF line ends and surrounding spaces, and skips blank lines. A last
// line without a newline is still read. A bad line costs only itself, and the rest of the records
// keep their file order.
std::vector<GrabRecord> parse_manifest(std::string_view rest) {
    std::vector<GrabRecord> records;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = voxloom::text::trim(line);
        if (line.empty()) continue;
        auto record = read_grab_record(line);
        if (!record) {
            print_warning("manifest: ignoring unreadable line (" + record.error() + ")");
            continue;
        }
        records.push_back(std::move(record).value());
    }
    return records;
}

}  // namespace

std::vector<GrabRecord> load_manifest_at(int folder, const std::string& name, const fs::path& shown) {
    bool missing = false;
    // Opens without creating the file. A missing manifest sets missing and gives no records with
    // no warning, as on a first run.
    auto file = voxloom::files::open_own_file(folder, name, shown, false, 0644, &missing);
    if (!file) {
        // Made by someone else since the run looked (or unreadable): what it says is not
        // the user's record, and the run's own manifest takes its name when saved.
        if (!missing) print_warning("manifest: " + file.error() + "; starting without it");
        return {};
    }
    struct stat info {};
    // A file that cannot be stat'ed, or later cannot be read, gives no records and no warning.
    if (::fstat(file.value().get(), &info) != 0) return {};
    // A regular file that has other names (hard links) is refused, so that no other file of the
    // user's is read as records.
    if (auto refused = voxloom::files::other_names_refusal(info, shown)) {
        print_warning("manifest: " + *refused + "; starting without it");
        return {};
    }
    auto content = voxloom::files::read_all_of(std::move(file).value());
    if (!content) return {};
    return parse_manifest(*content);
}

voxloom::Status save_manifest_at(int folder, const std::string& name, const fs::path& shown,
                                 const std::vector<GrabRecord>& records, const std::function<void(int fd)>& before_rename) {
    // An empty record list produces an empty manifest.
    std::string text;
    for (const GrabRecord& record : records) {
        text += grab_record_line(record);
        text += '\n';
    }
    // A name nobody can make beforehand, made anew: a link or file another user placed
    // beside the manifest is neither followed nor in the way. It gets the mode of the
    // manifest it replaces, or 0666 less the umask as a new file.
    auto temp = voxloom::files::create_users_file_beside(folder, name);
    // No temporary name exists yet at this point, so the message names "<name>.tmp".
    if (!temp) return voxloom::make_error("cannot write " + (shown.parent_path() / (name + ".tmp")).string() + ": " + temp.error());
    const fs::path temp_shown = shown.parent_path() / temp.value().name;
    const int fd = temp.value().fd.get();
    voxloom::Status written = voxloom::files::write_all(fd, text);
    // On disk before the rename, so that a crash never leaves a renamed but empty manifest.
    if (written && ::fsync(fd) != 0) written = voxloom::make_error(voxloom::os_error_text(errno));
    // before_rename runs only after the data is written and synced, while the descriptor is still
    // open. Whatever it does, such as locking a duplicate of the descriptor, therefore applies to
    // the file that is about to become the manifest.
    if (written && before_rename) before_rename(fd);
    // release() hands the descriptor to close() so that it is closed exactly once. A close error
    // is recorded only when writing had succeeded, so the first failure is the one reported.
    if (::close(temp.value().fd.release()) != 0 && written) written = voxloom::make_error(voxloom::os_error_text(errno));
    if (!written) return voxloom::make_error("cannot write " + temp_shown.string() + ": " + written.error());
    // The rename replaces the name: a link there would be replaced, never followed.
    if (::renameat(folder, temp.value().name.c_str(), folder, name.c_str()) != 0)
        return voxloom::make_error("cannot replace " + shown.string() + ": " + voxloom::os_error_text(errno));
    return {};
}

// The clamp keeps the year at four digits: 253402300799 is 9999-12-31T23:59:59Z, and any larger
// value prints as that. An input of 0 gives 1970-01-01T00:00:00Z.
std::string utc_timestamp_of(std::uint64_t seconds) {
    const auto clamped = static_cast<std::time_t>(std::min<std::uint64_t>(seconds, 253402300799ULL));  // year 9999
    std::tm tm{};
    ::gmtime_r(&clamped, &tm);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buffer;
}

std::string utc_timestamp() { return utc_timestamp_of(voxloom::now_seconds()); }

}  // namespace voxl
