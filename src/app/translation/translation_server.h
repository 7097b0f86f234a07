#pragma once
// The desktop program's one translation server: a child started by the first request that
// needs it, replaced when the cloud settings change, kept in the program's process job so
// that it ends with the program. The start lock serialises every start and restart, so
// two servers never run side by side.
//
// The token reaches the server in its environment only (VOXLOOM_AUTH_TOKEN), never on its
// command line, which other users of the machine can read; so does the cloud key.
#include <chrono>
#include <string>
#include <vector>

#include "common/process/unique_fd.h"

namespace voxloom::app {

struct AppState;

// True when a server answers the authenticated ping on translation_port() at the end:
// pings, and when nothing answers ends the held child and starts a new one, all under the
// start lock. Blocking (up to the ready deadline and more); run it on the pool.
bool ensure_translation_server(AppState& state);

// Ends the held child (if any) and empties translation_child. Takes no start lock.
void kill_translation_server(AppState& state);

// Under the start lock: kill_translation_server, the restart pause, then a start (which
// gives the new server the settings stored now). Its result is the start's.
bool restart_translation_server(AppState& state);

// Body of the reader thread of a server's standard error: one log line per line, trailing
// white space removed, bytes that are not UTF-8 replaced (a bad byte never ends the
// reading), each of `hidden` (the secrets the server was given) masked. Ends at the end of
// the stream or a read error other than an interruption.
void drain_translation_server_stderr(UniqueFd pipe, std::vector<std::string> hidden);

}  // namespace voxloom::app
