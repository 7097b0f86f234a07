#pragma once
// What the page builds its roads to a models folder the user can write from (the commands
// of `voxl models set-path` and `voxl models pull`): the console program by its path, and
// the models root with whether it can be written.
#include "common/json.h"

namespace voxloom::app {

// Adds "voxl_path", the console program beside this one, when it is there: a release tree
// puts no voxl on the PATH.
void add_console_program(Json& reply);

// Adds to the "complete" line of a download that did not install everything "models_root",
// "models_root_writable" (judged without writing, as voxl judges it) and "voxl_path":
// no download can write into a root the user cannot write. Other lines stay as they are.
void add_root_roads(Json& line);

}  // namespace voxloom::app
