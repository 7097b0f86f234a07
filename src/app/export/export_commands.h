#pragma once
// The export commands of the desktop program: transcript drafts and text export. In the
// command table they belong to the intake area, with the commands of intake_commands.h.
#include "app/core/command_api.h"

namespace voxloom::app {

// The bodies of save_draft, list_drafts, delete_draft, write_text_file and save_file, by
// command name.
CommandBodies export_command_bodies();

}  // namespace voxloom::app
