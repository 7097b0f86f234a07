/*
 * Picks the starting save path: a configured one stays, otherwise an existing Downloads folder
 * fills it in memory.
 */
#include "shell/default_save_path.h"

#include <string>
#include <system_error>

#include "app/core/app_state.h"
#include "common/logging.h"
#include "common/text.h"

namespace voxloom::shell {

void apply_default_save_path(app::AppState& state, const std::optional<std::filesystem::path>& downloads) {
    {
        // The lock is held only for this check and is dropped before the folder test, then taken
        // again to write.
        auto current = state.save_path->lock();
        if (!text::is_blank(*current)) {
            log::info(log::kAppTarget, "[Voxloom] 保留用户配置的保存路径: '" + *current + "'");
            return;
        }
    }
    std::error_code ec;
    if (!downloads || !std::filesystem::is_directory(*downloads, ec)) return;
    const std::string path = text::to_valid_utf8(downloads->string());
    *state.save_path->lock() = path;
    log::info(log::kAppTarget, "[Voxloom] 未设置过保存路径，使用默认 Downloads: '" + path + "'");
}

}  // namespace voxloom::shell
