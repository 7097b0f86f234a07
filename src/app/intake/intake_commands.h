#pragma once
// The intake commands of the desktop program: input expansion and dropped files. The
// drafts and text export of the same area are in app/export (export_commands.h).
#include "app/core/command_api.h"

namespace voxloom::app {

// The bodies of expand_inputs, release_inputs, save_dropped_file and save_dropped_chunk, by
// command name.
CommandBodies intake_command_bodies();

}  // namespace voxloom::app
