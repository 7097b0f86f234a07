/*
 * Keeps settings in one JSON object file in the configuration folder and picks the folder that
 * holds the models. Readers parse the file afresh on each call and take no lock. Writers go
 * through modify_document, which takes the file's lock, reads and edits the object, and writes all
 * of it back with mode 0600. The models root comes from the environment, then the stored value,
 * then the engine folder's models folder when it is writable, and else from the configuration
 * folder.
 */
#include "common/config.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <type_traits>
#include <system_error>

#include "common/engine_paths.h"
#include "common/env.h"
#include "common/files.h"
#include "common/json.h"
#include "common/known_folders.h"
#include "common/logging.h"
#include "common/os_error.h"
#include "common/own_entries.h"
#include "common/text.h"

namespace voxloom::config {
namespace {

constexpr const char* kConfigFile = "config.json";
constexpr const char* kProbeFile = ".voxloom_write_probe";
constexpr unsigned kConfigMode = 0600;  // it can hold an API key

// The document as the readers see it: nothing for a missing, unreadable or invalid file.
std::optional<Json> read_document() {
    // call_once runs the sweep only on the first read in the process, for the path
    // config_file_path() gives at that moment.
    static std::once_flag swept;  // a kill during an earlier run's write may have left some
    std::call_once(swept, [] { files::remove_stale_temporaries(config_file_path()); });
    auto text = files::read_all(config_file_path());
    if (!text) return std::nullopt;
    return json::parse(*text);
}

std::optional<std::string> nonblank_string(const Json& document, const char* key) {
    auto value = json::string_member(document, key);
    if (!value || text::is_blank(*value)) return std::nullopt;
    return value;
}

Status write_document(const fs::path& file, const Json& document) {
    if (auto written = files::write_atomic(file, json::to_settings_text(document), kConfigMode); !written)
        return make_error("cannot write " + file.string() + ": " + written.error());
    return {};
}

// Reads the object, lets `change` edit it, writes it back whole. A missing or invalid file
// starts from an empty object; a file that exists but cannot be read refuses the write
// rather than dropping the keys it holds.
template <class Change>
Status modify_document(Change change) {
    const fs::path dir = config_dir();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return make_error("cannot create " + dir.string() + ": " + os_error_text(ec));

    const fs::path file = dir / kConfigFile;
    // The lock is held from before the read until after the write, so two changes cannot both
    // start from the same old object, with the later write dropping the earlier one's key.
    std::lock_guard guard(files::lock_for(file));
    Json document = Json::object();
    int read_error = 0;
    // Only ENOENT counts as a fresh file; any other read error, EACCES say, returns with the file
    // untouched. A file that parses to a non-object is replaced by an object holding only the
    // change.
    if (auto text = files::read_all(file, &read_error)) {
        if (auto parsed = json::parse(*text); parsed && parsed->is_object()) document = std::move(*parsed);
    } else if (read_error != ENOENT) {
        return make_error("cannot read " + file.string() + ": " + os_error_text(read_error));
    }
    // A change that returns bool can decline the write: false answers success without touching the
    // file, as get_or_make_config_string does when the key is already stored.
    if constexpr (std::is_same_v<decltype(change(document)), bool>) {
        if (!change(document)) return {};
    } else {
        change(document);
    }
    return write_document(file, document);
}

}  // namespace

fs::path config_dir() {
    if (auto value = env::get_nonblank("VOXLOOM_CONFIG_DIR")) return fs::path(*value);
    if (auto roaming = folders::roaming_data()) return *roaming / folders::kAppId;
    return fs::path(".voxloom");
}

fs::path config_file_path() { return config_dir() / kConfigFile; }

bool is_dir_writable(const fs::path& dir) {
    // The folder may be a models folder other users write too: made and held through the
    // walk that follows no other user's link, and probed in the very folder held.
    const auto held = files::hold_folder(dir, true);
    return held && files::probe_writable_at(held.value().get(), dir, kProbeFile).ok();
}

bool could_write_in(const fs::path& dir) {
    std::error_code ec;
    // Climbs to the nearest existing ancestor and judges that one: for /opt/a/b/models where only
    // /opt exists, the loop stops at /opt.
    fs::path existing = dir.empty() ? fs::path(".") : dir;
    while (!fs::exists(existing, ec) && existing.has_relative_path() && existing != existing.parent_path())
        existing = existing.parent_path().empty() ? fs::path(".") : existing.parent_path();
    return fs::is_directory(existing, ec) && ::access(existing.c_str(), W_OK | X_OK) == 0;
}

namespace {
std::atomic<bool> g_look_only{false};
}  // namespace

void look_without_writing() { g_look_only = true; }

std::optional<std::string> get_config_string(const std::string& key) {
    auto document = read_document();
    if (!document) return std::nullopt;
    return nonblank_string(*document, key.c_str());
}

Status set_config_string(const std::string& key, const std::string& value) {
    return modify_document([&](Json& document) {
        if (text::is_blank(value)) document.erase(key);
        else document[key] = value;
    });
}

GotOrMade get_or_make_config_string(const std::string& key, const std::function<std::string()>& make) {
    GotOrMade result;
    const Status written = modify_document([&](Json& document) {
        // Looked up inside the lock, so a second caller finds the value the first one made and
        // stored instead of making its own.
        if (auto stored = nonblank_string(document, key.c_str())) {
            result.value = std::move(*stored);
            return false;
        }
        result.value = make();
        document[key] = result.value;
        return true;
    });
    // result.value is still empty when the change never ran, because the folder could not be made
    // or the file could not be read; make() then runs here, outside the lock, and its value is not
    // stored.
    if (result.value.empty()) result.value = make();  // the file could not even be read
    // A value already stored skips the write and counts as success, so stored is false only when
    // the write, or a step before it, failed.
    result.stored = written.ok();
    return result;
}

std::optional<fs::path> load_save_path() {
    auto value = get_config_string("save_path");
    if (!value) return std::nullopt;
    std::error_code ec;
    // A stored path that no longer names a folder reads as none but stays in the file.
    if (!fs::is_directory(*value, ec)) return std::nullopt;
    return fs::path(*value);
}

Status store_save_path(const fs::path& path) {
    return modify_document([&](Json& document) { document["save_path"] = files::path_text(path); });
}

std::optional<fs::path> load_models_root() {
    auto value = get_config_string("models_root");
    if (!value) return std::nullopt;
    return fs::path(*value);
}

Status save_models_root(const fs::path& path) {
    return modify_document([&](Json& document) { document["models_root"] = files::path_text(path); });
}

Status clear_models_root() {
    const fs::path file = config_file_path();
    std::lock_guard guard(files::lock_for(file));
    auto text = files::read_all(file);
    // A missing or unreadable file has nothing to clear, so this answers success without creating
    // the folder or any file, unlike modify_document.
    if (!text) return {};
    auto document = json::parse(*text);
    if (!document) return {};  // an invalid file is left as it is
    if (document->is_object()) document->erase("models_root");
    return write_document(file, *document);
}

namespace {

enum class Source { Env, Custom, Install, AppData };

struct ModelsRootChoice {
    fs::path path;
    Source source;
};

// The default argument reads g_look_only afresh at each call, so a look_without_writing made later
// still takes effect.
ModelsRootChoice choose_models_root(bool look_only = g_look_only) {
    if (auto value = env::get_nonblank("VOXLOOM_MODELS_ROOT")) return {fs::path(*value), Source::Env};
    if (auto stored = load_models_root()) return {*stored, Source::Custom};
    const fs::path install = engine::named_engine_dir() / "models";
    if (look_only ? could_write_in(install) : is_dir_writable(install)) return {install, Source::Install};
    return {config_dir() / "models", Source::AppData};
}

}  // namespace

fs::path models_root() {
    ModelsRootChoice choice = choose_models_root();
    // Only this entry point logs the fallback, once per call that lands on AppData;
    // models_root_at_a_look and models_root_source choose the same way without logging.
    if (choice.source == Source::AppData) {
        const fs::path install = engine::named_engine_dir() / "models";
        log::warn("app_lib::config",
                  "模型目录不可写：" + install.string() + " —— 回退到 " + choice.path.string() +
                      "。（安装在 /usr、/opt 这类只读目录时会出现；换到可写目录安装即可让模型跟程序在一起）");
    }
    return choice.path;
}

fs::path models_root_at_a_look() { return choose_models_root(true).path; }

std::string models_root_source() {
    switch (choose_models_root().source) {
        case Source::Env: return "env";
        case Source::Custom: return "custom";
        case Source::Install: return "install";
        case Source::AppData: return "appdata";
    }
    return "appdata";
}

bool has_custom_models_root() {
    return env::get_nonblank("VOXLOOM_MODELS_ROOT").has_value() || load_models_root().has_value();
}

}  // namespace voxloom::config
