#pragma once
// The configuration folder and config.json, the save path and the models root.
//
// config.json is one JSON object; every reader reads it afresh and every writer changes
// one key and writes the whole object back (through a temporary file and a rename, under
// one lock per file, mode 0600: it can hold an API key). A missing, unreadable or invalid
// file reads as "no value".
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "common/result.h"

namespace voxloom::config {

namespace fs = std::filesystem;

// VOXLOOM_CONFIG_DIR when set and not blank, else com.voxloom.app in the roaming data
// folder, else the relative folder ".voxloom".
fs::path config_dir();
fs::path config_file_path();

// Creates the folder (with parents) and writes and deletes ".voxloom_write_probe" in it.
bool is_dir_writable(const fs::path& dir);

// Whether the folder could be made and written, by what the system answers for it (or its
// nearest existing parent), without creating or writing anything.
bool could_write_in(const fs::path& dir);

// From here on this process only looks: models_root() judges the engine folder's models
// folder with could_write_in instead of the write probe (for checks that change nothing).
void look_without_writing();

// A string value that is not blank, untrimmed.
std::optional<std::string> get_config_string(const std::string& key);
// Sets the key; a blank value removes it.
Status set_config_string(const std::string& key, const std::string& value);

// The stored value of `key` when it is a string that is not blank; else `make()`, stored
// under the key. The read and the store happen under the file's lock, so two threads that
// find nothing stored agree on one value. A failed store leaves `stored` false and the
// made value is answered all the same.
struct GotOrMade {
    std::string value;
    bool stored = true;
};
GotOrMade get_or_make_config_string(const std::string& key, const std::function<std::string()>& make);

// The stored save path when it names an existing folder.
std::optional<fs::path> load_save_path();
Status store_save_path(const fs::path& path);

std::optional<fs::path> load_models_root();
Status save_models_root(const fs::path& path);
Status clear_models_root();

// The models root to use now; never fails.
fs::path models_root();
// The models root models_root() would choose, with the engine folder's judged by
// could_write_in: nothing made, written or logged (for callers that ask often).
fs::path models_root_at_a_look();
// "env", "custom", "install" or "appdata".
std::string models_root_source();
bool has_custom_models_root();

}  // namespace voxloom::config
