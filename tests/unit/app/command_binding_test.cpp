// The command table's rows and the binding of a call's arguments by them.
#include "app/core/argument_binding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "app/core/command_table.h"
#include "common/json.h"

using namespace voxloom;
using namespace voxloom::app;

namespace {

// Arguments as the page's JSON text gives them, so that 5.0, 1e3 and 2^63 reach the
// binding as the JSON reader keeps them.
Result<BoundArgs> bind_text(const char* command, const char* args_json) {
    // Throws instead of returning an error, so a mistyped command name or bad JSON in a case stops
    // the test rather than passing as one of the refusals under test. It passes no header values.
    const CommandSpec* row = find_command(command);
    if (!row) throw std::invalid_argument(std::string("no row ") + command);
    auto args = json::parse(args_json);
    if (!args) throw std::invalid_argument(std::string("bad JSON ") + args_json);
    return bind_arguments(*row, CallArguments(*args), {});
}

// A case does one of three things. It is refused with exactly `refusal`; or it binds with `key`
// absent (bound is nullptr); or it binds `key` to a value whose JSON dump equals `bound`.
struct Case {
    const char* command;
    const char* args;     // JSON text of the call's arguments
    const char* key;      // the argument looked at
    const char* bound;    // JSON text of the value the body receives; nullptr: absent
    const char* refusal;  // the exact refusal, or nullptr when the call binds
};

// Keys match case-sensitively ("Path" is not "path") and extra keys are dropped. JSON null as the
// whole argument set counts as no keys, while an array is refused. An integer must be a JSON
// integer within int64. 5.0 and 1e3 are refused because the reader keeps them as floating point.
// Numbers outside the range are quoted as the reader holds them: 2^63 stays exact, but -2^63-1
// shows as -9.223372036854776e+18.
const Case kCases[] = {
    // text
    {"file_exists", R"({})", "path", nullptr, "command `file_exists` is missing the required key `path`"},
    {"file_exists", R"({"path": null})", "path", nullptr,
     "invalid args `path` for command `file_exists`: expected a string, found null"},
    {"file_exists", R"({"path": 5})", "path", nullptr,
     "invalid args `path` for command `file_exists`: expected a string, found number `5`"},
    {"file_exists", R"({"path": ""})", "path", R"("")", nullptr},
    {"file_exists", R"({"Path": "a"})", "path", nullptr, "command `file_exists` is missing the required key `path`"},
    {"file_exists", R"({"path": "a", "extra": 1, "app": 2, "state": 3})", "path", R"("a")", nullptr},
    {"file_exists", R"(null)", "path", nullptr, "command `file_exists` is missing the required key `path`"},
    {"file_exists", R"(["a"])", "path", nullptr,
     "invalid args `path` for command `file_exists`: expected the arguments as a JSON object, found an array"},
    // integer
    {"poll_transcribe_chunks", R"({"task_id": 7})", "task_id", "7", nullptr},
    {"poll_transcribe_chunks", R"({"task_id": -1})", "task_id", "-1", nullptr},
    {"poll_transcribe_chunks", R"({"task_id": 9223372036854775807})", "task_id", "9223372036854775807", nullptr},
    {"poll_transcribe_chunks", R"({"task_id": -9223372036854775808})", "task_id", "-9223372036854775808", nullptr},
    {"poll_transcribe_chunks", R"({"task_id": 9223372036854775808})", "task_id", nullptr,
     "invalid args `task_id` for command `poll_transcribe_chunks`: expected an integer in the signed 64-bit range, "
     "found number `9223372036854775808`"},
    {"poll_transcribe_chunks", R"({"task_id": 18446744073709551615})", "task_id", nullptr,
     "invalid args `task_id` for command `poll_transcribe_chunks`: expected an integer in the signed 64-bit range, "
     "found number `18446744073709551615`"},
    {"poll_transcribe_chunks", R"({"task_id": -9223372036854775809})", "task_id", nullptr,
     "invalid args `task_id` for command `poll_transcribe_chunks`: expected an integer in the signed 64-bit range, "
     "found number `-9.223372036854776e+18`"},
    {"poll_transcribe_chunks", R"({"task_id": 5.0})", "task_id", nullptr,
     "invalid args `task_id` for command `poll_transcribe_chunks`: expected an integer in the signed 64-bit range, "
     "found number `5.0`"},
    {"poll_transcribe_chunks", R"({"task_id": 1e3})", "task_id", nullptr,
     "invalid args `task_id` for command `poll_transcribe_chunks`: expected an integer in the signed 64-bit range, "
     "found number `1000.0`"},
    {"poll_transcribe_chunks", R"({"task_id": 7.5})", "task_id", nullptr,
     "invalid args `task_id` for command `poll_transcribe_chunks`: expected an integer in the signed 64-bit range, "
     "found number `7.5`"},
    {"poll_transcribe_chunks", R"({"task_id": "7"})", "task_id", nullptr,
     "invalid args `task_id` for command `poll_transcribe_chunks`: expected an integer in the signed 64-bit range, "
     "found a string"},
    {"poll_transcribe_chunks", R"({"task_id": null})", "task_id", nullptr,
     "invalid args `task_id` for command `poll_transcribe_chunks`: expected an integer in the signed 64-bit range, "
     "found null"},
    {"delete_draft", R"({"task_id": 7})", "task_id", nullptr,
     "invalid args `task_id` for command `delete_draft`: expected a string, found number `7`"},
    // optional integer
    {"diarize_audio", R"({"audio_path": "a.wav"})", "min_speakers", nullptr, nullptr},
    {"diarize_audio", R"({"audio_path": "a.wav", "min_speakers": null})", "min_speakers", nullptr, nullptr},
    {"diarize_audio", R"({"audio_path": "a.wav", "max_speakers": 3})", "max_speakers", "3", nullptr},
    {"diarize_audio", R"({"audio_path": "a.wav", "max_speakers": "3"})", "max_speakers", nullptr,
     "invalid args `max_speakers` for command `diarize_audio`: expected an integer in the signed 64-bit range, "
     "found a string"},
    // optional text
    {"transcribe_audio", R"({"file_path": "a.wav"})", "model", nullptr, nullptr},
    {"transcribe_audio", R"({"file_path": "a.wav", "model": null})", "model", nullptr, nullptr},
    {"transcribe_audio", R"({"file_path": "a.wav", "model": ""})", "model", R"("")", nullptr},
    {"transcribe_audio", R"({"file_path": "a.wav", "language": 1})", "language", nullptr,
     "invalid args `language` for command `transcribe_audio`: expected a string, found number `1`"},
    // flag and optional flag
    {"set_models_path", R"({"path": "/m"})", "move_existing", nullptr,
     "command `set_models_path` is missing the required key `move_existing`"},
    {"set_models_path", R"({"path": "/m", "move_existing": null})", "move_existing", nullptr,
     "invalid args `move_existing` for command `set_models_path`: expected true or false, found null"},
    {"set_models_path", R"({"path": "/m", "move_existing": false})", "move_existing", "false", nullptr},
    {"open_files_dialog", R"({})", "all_files", nullptr, nullptr},
    {"open_files_dialog", R"({"all_files": null})", "all_files", nullptr, nullptr},
    {"open_files_dialog", R"({"all_files": true})", "all_files", "true", nullptr},
    {"open_files_dialog", R"({"all_files": "true"})", "all_files", nullptr,
     "invalid args `all_files` for command `open_files_dialog`: expected true or false, found a string"},
    {"open_files_dialog", R"({"all_files": 1})", "all_files", nullptr,
     "invalid args `all_files` for command `open_files_dialog`: expected true or false, found number `1`"},
    // number
    {"set_window_size", R"({"width": 500, "height": 400.5})", "height", "400.5", nullptr},
    {"set_window_size", R"({"width": 1e3, "height": 600})", "width", "1000.0", nullptr},
    {"set_window_size", R"({"width": 18446744073709551615, "height": 600})", "width", "1.8446744073709552e+19",
     nullptr},
    {"set_window_size", R"({"width": "500", "height": 600})", "width", nullptr,
     "invalid args `width` for command `set_window_size`: expected a number, found a string"},
    // list of texts
    {"expand_inputs", R"({"paths": []})", "paths", "[]", nullptr},
    {"expand_inputs", R"({"paths": ["a", ""]})", "paths", R"(["a",""])", nullptr},
    {"expand_inputs", R"({"paths": [1]})", "paths", nullptr,
     "invalid args `paths` for command `expand_inputs`: expected a string at index 0, found number `1`"},
    {"expand_inputs", R"({"paths": ["a", null]})", "paths", nullptr,
     "invalid args `paths` for command `expand_inputs`: expected a string at index 1, found null"},
    {"expand_inputs", R"({"paths": "a"})", "paths", nullptr,
     "invalid args `paths` for command `expand_inputs`: expected an array of strings, found a string"},
    {"expand_inputs", R"({"paths": null})", "paths", nullptr,
     "invalid args `paths` for command `expand_inputs`: expected an array of strings, found null"},
    // optional list
    {"save_file", R"({"content": "", "format_name": "txt", "default_filename": "a"})", "segments", nullptr, nullptr},
    {"save_file", R"({"content": "", "format_name": "txt", "default_filename": "a", "segments": null})", "segments",
     nullptr, nullptr},
    {"save_file", R"({"content": "", "format_name": "txt", "default_filename": "a", "segments": [1, "x", null, {}]})",
     "segments", R"([1,"x",null,{}])", nullptr},
    {"save_file", R"({"content": "", "format_name": "txt", "default_filename": "a", "segments": {}})", "segments",
     nullptr, "invalid args `segments` for command `save_file`: expected an array, found an object"},
    // JSON value and optional JSON value
    {"daxo_save", R"({"term": "t", "fields": null})", "fields", "null", nullptr},
    {"daxo_save", R"({"term": "t", "fields": {"a": [1]}})", "fields", R"({"a":[1]})", nullptr},
    {"daxo_save", R"({"term": "t"})", "fields", nullptr, "command `daxo_save` is missing the required key `fields`"},
    {"save_draft", R"({"task_id": "7", "content": "c", "segments": null})", "segments", nullptr, nullptr},
    {"save_draft", R"({"task_id": "7", "content": "c", "segments": 0})", "segments", "0", nullptr},
    // exact keys, binding order
    {"cairn_export", R"({"markdown": "m", "filename_hint": "h"})", "filenameHint", nullptr,
     "command `cairn_export` is missing the required key `filenameHint`"},
    {"daxo_explain", R"({"text": "t", "allowCloud": false})", "allowCloud", "false", nullptr},
    {"set_network_settings", R"({})", "mode", nullptr, "command `set_network_settings` is missing the required key `mode`"},
    {"set_network_settings", R"({"mode": 1, "url": 2})", "mode", nullptr,
     "invalid args `mode` for command `set_network_settings`: expected a string, found number `1`"},
};

}  // namespace

// The other kinds follow the same pattern. A number accepts integers and floats alike (1e3 binds
// as 1000.0). Optional kinds treat a missing key or null as absent, while a required flag refuses
// null. A required JSON value keeps null, and an optional one drops null but keeps 0. A list of
// texts checks each element and names its index. An optional list takes mixed elements as they are
// but refuses an object.
TEST(command_binding, arguments_bind_by_kind) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.args);
        auto bound = bind_text(c.command, c.args);
        if (c.refusal) {
            // If the call binds where a refusal was expected, the message prints everything it
            // bound.
            ASSERT_FALSE(bound.ok()) << bound.value().all().dump();
            EXPECT_EQ(bound.error(), c.refusal);
            continue;
        }
        ASSERT_TRUE(bound.ok()) << bound.error();
        if (!c.bound) {
            EXPECT_FALSE(bound.value().has(c.key)) << bound.value().all().dump();
            continue;
        }
        ASSERT_TRUE(bound.value().has(c.key));
        // The dump text is compared, so the kind counts too: 1000.0 from a number argument is not
        // the same as 1000.
        EXPECT_EQ(bound.value().value(c.key).dump(), c.bound);
    }
}

TEST(command_binding, a_file_name_with_a_nul_byte_is_refused) {
    // The system stops reading a path at its first NUL byte: "/h/.bashrc\0.txt" would
    // pass a check of its extension and then open "/h/.bashrc".
    struct NulCase {
        const char* command;
        const char* args;
        const char* key;
    };
    // Path-like arguments of many commands, whether required, optional or inside a list, are
    // refused with the same message naming the key.
    const NulCase cases[] = {
        {"write_text_file", R"({"path": "/h/.bashrc\u0000.txt", "content": "x"})", "path"},
        {"set_save_path", R"({"path": "/h/out\u0000"})", "path"},
        {"file_exists", R"({"path": "\u0000"})", "path"},
        {"set_models_path", R"({"path": "/m\u0000x", "move_existing": false})", "path"},
        {"transcribe_audio", R"({"file_path": "a\u0000.wav"})", "file_path"},
        {"diarize_audio", R"({"audio_path": "a\u0000.wav"})", "audio_path"},
        {"delete_temp_audio", R"({"path": "/tmp/a\u0000"})", "path"},
        {"download_url", R"({"url": "https://a.test/", "save_path": "/d\u0000"})", "save_path"},
        {"save_dropped_file", R"({"file_name": "a\u0000.wav", "base64_data": ""})", "file_name"},
        {"save_file", R"({"content": "", "format_name": "txt", "default_filename": "a\u0000"})", "default_filename"},
        {"expand_inputs", R"({"paths": ["a", "b\u0000"]})", "paths"},
        {"ocr_recognize", R"({"paths": ["\u0000a.png"]})", "paths"},
        {"ocr_recognize", R"({"paths": [], "out_dir": "/o\u0000"})", "out_dir"},
        {"cairn_export", R"({"markdown": "m", "filenameHint": "h\u0000"})", "filenameHint"},
    };
    for (const NulCase& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.args);
        auto bound = bind_text(c.command, c.args);
        ASSERT_FALSE(bound.ok()) << bound.value().all().dump();
        EXPECT_EQ(bound.error(), "invalid args `" + std::string(c.key) + "` for command `" + c.command +
                                     "`: expected a path, found a string with a NUL byte");
    }
    // Texts that name no file keep their bytes.
    auto content = bind_text("write_text_file", R"({"path": "/h/a.txt", "content": "a\u0000b"})");
    ASSERT_TRUE(content.ok()) << content.error();
    EXPECT_EQ(content.value().text("content"), std::string("a\0b", 3));
}

// The bound set holds only the row's own keys. Extra keys are dropped, even ones named app and
// state like the injected kinds.
TEST(command_binding, only_the_keys_of_the_row_are_bound) {
    auto bound = bind_text("file_exists", R"({"path": "a", "extra": 1, "app": 2, "state": 3})");
    ASSERT_TRUE(bound.ok());
    EXPECT_EQ(bound.value().all(), Json({{"path", "a"}}));
}

// Each accessor returns the bound value as its own kind. A JSON integer read as a number gives
// 500.0, and the opt_ accessors give nullopt for a key that was not bound.
TEST(command_binding, accessors_read_each_kind) {
    auto bound = bind_text("diarize_audio", R"({"audio_path": "", "max_speakers": -2})");
    ASSERT_TRUE(bound.ok());
    const BoundArgs& args = bound.value();
    EXPECT_EQ(args.text("audio_path"), "");
    EXPECT_EQ(args.opt_integer("max_speakers"), -2);
    EXPECT_EQ(args.opt_integer("min_speakers"), std::nullopt);

    auto paths = bind_text("expand_inputs", R"({"paths": ["a", "b"]})");
    ASSERT_TRUE(paths.ok());
    EXPECT_EQ(paths.value().texts("paths"), (std::vector<std::string>{"a", "b"}));

    auto size = bind_text("set_window_size", R"({"width": 500, "height": 600.5})");
    ASSERT_TRUE(size.ok());
    EXPECT_EQ(size.value().number("width"), 500.0);
    EXPECT_EQ(size.value().number("height"), 600.5);

    auto flags = bind_text("daxo_explain", R"({"text": "t", "allowCloud": false})");
    ASSERT_TRUE(flags.ok());
    EXPECT_EQ(flags.value().opt_flag("allowCloud"), false);
    EXPECT_EQ(flags.value().opt_text("mode"), std::nullopt);
    EXPECT_EQ(flags.value().opt_value("mode"), std::nullopt);
}

// Reading a key that was not bound, or reading a key as the wrong kind, throws std::logic_error.
// That marks a mistake in a command's body, not a bad call.
TEST(command_binding, reading_an_unbound_key_or_another_kind_throws) {
    auto bound = bind_text("diarize_audio", R"({"audio_path": "a"})");
    ASSERT_TRUE(bound.ok());
    const BoundArgs& args = bound.value();
    EXPECT_THROW((void)args.integer("min_speakers"), std::logic_error);  // absent optional
    EXPECT_THROW((void)args.integer("audio_path"), std::logic_error);    // a text
    EXPECT_THROW((void)args.text("nothing"), std::logic_error);
    EXPECT_THROW((void)args.value("nothing"), std::logic_error);
}

// A byte body carries no keyed arguments. A command with keys is refused even when a header
// supplies the key, so the "/etc/passwd" header is never bound.
TEST(command_binding, a_byte_body_refuses_keyed_arguments) {
    const CallArguments bytes = ByteBody{"\x00\x01 raw"};
    auto refused = bind_arguments(*find_command("file_exists"), bytes, {{"path", "/etc/passwd"}});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(),
              "invalid args `path` for command `file_exists`: expected a value for the key, but the call carried a "
              "byte body");

    // Nothing to bind: a byte body changes nothing.
    auto none = bind_arguments(*find_command("list_drafts"), bytes, {});
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none.value().all().empty());
}

// Only this command binds from headers when the body is bytes. Header names match without regard
// to case ("File_Token" binds as file_token), values keep their spaces, and other headers are
// dropped. A missing header is refused like a missing key.
TEST(command_binding, a_chunk_with_a_byte_body_reads_its_keys_from_the_headers) {
    const CommandSpec& chunk = *find_command("save_dropped_chunk");
    auto bound = bind_arguments(chunk, ByteBody{"chunk"}, {{"File_Token", "YS53YXY"}, {"tail", " 1 "}, {"x", "y"}});
    ASSERT_TRUE(bound.ok()) << bound.error();
    EXPECT_EQ(bound.value().all(), Json({{"file_token", "YS53YXY"}, {"tail", " 1 "}}));

    auto missing = bind_arguments(chunk, ByteBody{"chunk"}, {{"file_token", "YQ"}});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "command `save_dropped_chunk` is missing the required key `tail`");

    // JSON arguments still bind from the JSON object.
    auto keyed = bind_arguments(chunk, Json{{"file_token", "YQ"}, {"tail", "0"}}, {{"tail", "1"}});
    ASSERT_TRUE(keyed.ok());
    EXPECT_EQ(keyed.value().text("tail"), "0");
}

// Checks the table's invariants. There are 70 rows with distinct names of 8 to 29 characters. Sync
// rows are exactly those run on the event loop. The injected kinds are exactly the keys app and
// state. Keys are lower case except three camelCase ones. 29 rows are sync, and exactly one,
// save_dropped_chunk, takes the call body.
TEST(command_table, holds_the_seventy_commands) {
    const auto table = command_table();
    EXPECT_EQ(table.size(), 70u);
    std::set<std::string_view> names;
    std::size_t sync = 0;
    for (const CommandSpec& row : table) {
        SCOPED_TRACE(std::string(row.name));
        EXPECT_TRUE(names.insert(row.name).second) << "named twice";
        EXPECT_GE(row.name.size(), 8u);
        EXPECT_LE(row.name.size(), 29u);
        // The address comparison requires find_command to point into the same rows that
        // command_table() exposes, not into a copy.
        EXPECT_EQ(find_command(row.name), &row);
        if (row.mode == CallMode::Sync) ++sync;
        // Sync commands run in call order on the command thread; async ones never do.
        EXPECT_EQ(row.mode == CallMode::Sync, row.place == WorkPlace::EventLoop);
        for (const ArgSpec& arg : row.args) {
            const std::string key = arg.key;
            const bool injected = arg.kind == ArgKind::InjectedApp || arg.kind == ArgKind::InjectedState;
            EXPECT_EQ(injected, key == "app" || key == "state") << key;
            const bool camel = key == "allowCloud" || key == "termId" || key == "filenameHint";
            EXPECT_TRUE(camel || std::none_of(key.begin(), key.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; }))
                << key;
        }
    }
    EXPECT_EQ(sync, 29u);
    EXPECT_EQ(std::count_if(table.begin(), table.end(), [](const CommandSpec& row) { return row.takes_call_body; }), 1);
    EXPECT_TRUE(find_command("save_dropped_chunk")->takes_call_body);
}

// Names the 29 sync commands one by one, so moving a command between sync and async fails here by
// name rather than only by count.
TEST(command_table, the_synchronous_commands_are_these) {
    const std::set<std::string_view> expected = {
        "get_save_path", "set_save_path", "close_window", "minimize_window", "maximize_window",
        "set_window_size", "open_external_url", "expand_inputs", "release_inputs", "file_exists", "save_dropped_file",
        "save_dropped_chunk", "save_draft", "list_drafts", "delete_draft", "write_text_file",
        "poll_transcribe_chunks", "poll_mic_result", "stop_mic_recording",
        "translation_status", "get_download_result", "delete_temp_audio", "get_models_path_info",
        "set_models_path", "reset_models_path", "frontend_diag", "cairn_probe", "cairn_export", "cairn_open"};
    std::set<std::string_view> sync;
    for (const CommandSpec& row : command_table())
        if (row.mode == CallMode::Sync) sync.insert(row.name);
    EXPECT_EQ(sync, expected);
}

// Lookup does no case folding, trimming or prefix matching, and an empty name finds nothing.
TEST(command_table, names_match_exactly) {
    for (const char* name : {"File_exists", "FILE_EXISTS", " file_exists", "file_exists ", "file_exist", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(find_command(name), nullptr);
    }
    EXPECT_NE(find_command("file_exists"), nullptr);
}
