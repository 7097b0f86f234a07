#pragma once
// The housekeeping commands' bodies: hardware, temporary files, logs folder, diagnostics
// bundle and the page's diagnostics line.
#include "app/core/command_api.h"

namespace voxloom::app {

CommandBodies support_command_bodies();

}  // namespace voxloom::app
