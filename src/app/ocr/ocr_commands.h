#pragma once
// The OCR command of the desktop program.
#include "app/core/command_api.h"

namespace voxloom::app {

// The body of ocr_recognize, by command name.
CommandBodies ocr_command_bodies();

}  // namespace voxloom::app
