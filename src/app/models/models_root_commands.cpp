#include "app/models/models_root_commands.h"

#include <system_error>

#include "app/models/model_downloader_state.h"
#include "app/models/models_folder_move.h"
#include "common/config.h"
#include "common/engine_paths.h"
#include "common/files.h"
#include "common/listed_files.h"
#include "common/logging.h"
#include "common/os_error.h"
#include "common/own_entries.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

constexpr const char* kWriteProbe = ".voxloom_write_test";

bool root_entry_exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// The new root must be an absolute folder that exists (made when missing) and takes a
// file.
Status check_new_root(const std::string& path) {
    if (text::is_blank(path)) return make_error("路径不能为空");
    const fs::path root(path);
    if (!root.is_absolute()) return make_error("请使用绝对路径（例如 /data/VoxloomModels）");
    std::error_code ec;
    if (fs::exists(fs::status(root, ec)) && !fs::is_directory(root, ec))
        return make_error(path + " 已存在且不是目录");
    // Held, walked from the top (made with its parents when missing): a link another user
    // put at the root or above it is refused by its path, and the probe goes into the
    // folder held.
    auto held = files::hold_folder(root, true);
    if (!held) return make_error("无法创建 " + path + ": " + held.error());
    if (Status written = files::probe_writable_at(held.value().get(), root, kWriteProbe); !written)
        return make_error(path + " 不可写: " + written.error());
    return Status::success();
}

Json string_list(const std::vector<std::string>& texts) {
    Json list = Json::array();
    for (const std::string& text : texts) list.push_back(text);
    return list;
}

}  // namespace

Json get_models_path_info() {
    const fs::path root = config::models_root();
    const std::string root_text = files::path_text(root);
    Json present = Json::array();
    for (std::string_view name : kModelDirNames)
        if (root_entry_exists(root / std::string(name))) present.push_back(name);
    return Json{{"path", root_text},
                {"default_path", files::path_text(engine::named_engine_dir() / "models")},
                {"is_custom", config::has_custom_models_root()},
                {"source", config::models_root_source()},
                {"on_c_drive", text::ascii_lower(root_text).starts_with("c:")},
                {"size_bytes", dir_size(root)},
                {"exists", root_entry_exists(root)},
                {"present_dirs", std::move(present)},
                {"config_file", files::path_text(config::config_file_path())}};
}

Result<Json> set_models_path(ModelDownloaderState& state, const std::string& path, bool move_existing) {
    // A download writes into the old root until it ends: moving its folder away would
    // leave the download's files behind in a root no longer used.
    if (move_existing && download_running(state)) return make_error("下载已在进行中");
    if (Status usable = check_new_root(path); !usable) return make_error(usable.error());

    const fs::path new_root(path);
    const fs::path old_root = config::models_root();
    ModelMoveReport report;
    if (move_existing && !same_path(old_root, new_root) && root_entry_exists(old_root))
        report = move_model_dirs(old_root, new_root);

    if (Status saved = config::save_models_root(new_root); !saved) return make_error(saved.error());
    log::info(log::kAppTarget, "[ModelsPath] models_root -> " + path + " (moved " + std::to_string(report.moved_dirs) +
                                   " dirs / " + std::to_string(report.moved_bytes) + " bytes, " +
                                   std::to_string(report.errors.size()) + " errors)");
    return Json{{"ok", true},
                {"new_path", text::to_valid_utf8(path)},
                {"old_path", files::path_text(old_root)},
                {"moved_dirs", report.moved_dirs},
                {"moved_bytes", report.moved_bytes},
                {"errors", string_list(report.errors)}};
}

Result<Json> reset_models_path() {
    if (Status cleared = config::clear_models_root(); !cleared) return make_error(cleared.error());
    return Json(files::path_text(config::models_root()));
}

}  // namespace voxloom::app
