/*
 * Runs the downloader's "refresh" subcommand and picks the refresh_result line out of its output.
 * It also says whether such a result reports any replaced file or error, so a caller can decide
 * whether to pass it on. The exit status is not consulted.
 */
#include "app/models/model_refresh.h"

#include <vector>

#include "app/engine/json_line.h"
#include "app/models/downloader_run.h"
#include "app/models/model_check.h"
#include "app/models/model_downloader_state.h"
#include "app/models/root_roads.h"

namespace voxloom::app {

Result<Json> run_model_refresh(const fs::path& engine_dir, const fs::path& script, const std::string& model_key) {
    Result<DownloaderOutput> ran = run_downloader_to_end(engine_dir, script, {"refresh", model_key});
    if (!ran) return make_error(ran.error());
    // Lines that are not JSON, or that carry another type, are skipped; the first refresh_result
    // gets add_console_program and is returned.
    for (const std::string& line : ran.value().stdout_lines) {
        std::optional<Json> value = parse_json_line(line);
        if (value && json::string_member(*value, "type") == "refresh_result") {
            add_console_program(*value);
            return std::move(*value);
        }
    }
    return make_error("model_downloader.py printed no refresh_result: " + ran.value().stderr_text);
}

bool refresh_changed_or_failed(const Json& result) {
    if (!result.is_object()) return false;
    const auto results = result.find("results");
    if (results == result.end() || !results->is_object()) return false;
    // Entries that are not objects are skipped. One non-empty array is enough:
    // {"results":{"m":{"refreshed":[],"errors":["x"]}}} gives true.
    for (const Json& entry : *results) {
        if (!entry.is_object()) continue;
        for (const char* list : {"refreshed", "errors"}) {
            const auto it = entry.find(list);
            if (it != entry.end() && it->is_array() && !it->empty()) return true;
        }
    }
    return false;
}

Result<Json> refresh_model_files(const ModelDownloaderState& state, const std::optional<std::string>& model_key) {
    if (auto missing = missing_script_error(state)) return make_error(*missing);
    return run_model_refresh(state.engine_dir, downloader_script(state), model_key.value_or("all"));
}

}  // namespace voxloom::app
