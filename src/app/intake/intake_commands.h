#pragma once
// The intake commands of the desktop program: input expansion, dropped files, transcript
// drafts and text export.
#include "app/core/command_api.h"

namespace voxloom::app {

// The bodies of expand_inputs, save_dropped_file, save_dropped_chunk, save_draft,
// list_drafts, delete_draft, write_text_file and save_file, by command name.
CommandBodies intake_command_bodies();

}  // namespace voxloom::app
