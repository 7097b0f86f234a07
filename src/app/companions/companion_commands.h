#pragma once
// The commands of the companion programs: daxo_* and cairn_*.
#include "app/companions/daxo_status.h"
#include "app/core/command_api.h"

namespace voxloom::app {

CommandBodies companion_command_bodies(const DaxoTimings& timings = {});

}  // namespace voxloom::app
