/*
 * Detaches the log console while the object lives and points it back at stdout afterwards.
 */
#include "support/quiet_console.h"

#include <cstdio>

#include "common/logging.h"

namespace voxloom::testkit {

QuietConsole::QuietConsole() { log::set_console(nullptr); }

QuietConsole::~QuietConsole() { log::set_console(stdout); }

}  // namespace voxloom::testkit
