#pragma once
// The models root commands: describe the root in effect, choose a new one (moving the
// model folders on request), go back to the default.
#include <string>

#include "common/json.h"
#include "common/result.h"

namespace voxloom::app {

struct ModelDownloaderState;

// {path, default_path, is_custom, source, on_c_drive, size_bytes, exists, present_dirs,
// config_file}. Never fails.
Json get_models_path_info();

// Stores `path` as the models root after checking that it is an absolute folder we can
// write, and with `move_existing` moves the model folders of the old root there first.
// Refuses the move while a model download writes into the old root ("下载已在进行中").
// {ok, new_path, old_path, moved_dirs, moved_bytes, errors}.
Result<Json> set_models_path(ModelDownloaderState& state, const std::string& path, bool move_existing);

// Forgets the stored root; answers the root now in effect as text.
Result<Json> reset_models_path();

}  // namespace voxloom::app
