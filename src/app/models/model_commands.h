#pragma once
// The model manager's commands: check_models, start_model_download, migrate_models,
// refresh_model_files and the three models root commands.
#include "app/core/command_api.h"

namespace voxloom::app {

struct ModelDownloaderState;

// The bodies by command name, working on `state` (which must outlive them and every
// download or move they start): the program passes model_downloader_state().
CommandBodies model_command_bodies(ModelDownloaderState& state);

}  // namespace voxloom::app
