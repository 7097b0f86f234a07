#pragma once
// Where the engine folder is, which Python runs its scripts, and the command that starts
// a script of it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/process/child_command.h"

namespace voxloom::engine {

namespace fs = std::filesystem;

// The folder that holds the running program's executable now (nothing when it cannot be
// read). It follows the program's file: when an update sets the old tree aside, a program
// started from it goes on finding its own files there (the update keeps that tree while
// a program runs from it; were it removed all the same, the folder at start is answered).
std::optional<fs::path> program_dir();

// The folder the program was started from, read once as the program loads: after an
// update has set the old tree aside, this is where the new tree lies (the install's folder).
const std::optional<fs::path>& program_dir_at_start();

// The folder the program was started from, named so that the name follows the folder
// wherever it is renamed while the program runs: /proc/<this process>/fd/<n> of the folder
// held open since the program loaded. Children given paths through it use the files of the
// tree the program started from, also after an update has set that tree aside and put a new
// one in its place. The name is good while this process lives (its children end with it).
// Nothing when the folder could not be held or /proc does not show this process.
std::optional<fs::path> held_program_dir();

// The engine folder for the children the program starts: "engine" in held_program_dir()
// when it holds engine_server.py; else named_engine_dir().
fs::path engine_dir();

// The engine folder by the path that names it now, for what the user reads and for the
// models kept in the tree: "engine" beside the program when it holds engine_server.py; else
// VOXLOOM_ENGINE_DIR (unchanged, not tested); else com.voxloom.app/engine in the roaming
// data folder; else the relative folder "engine". Computed afresh at every call.
fs::path named_engine_dir();
// The same rule for a given program folder (named_engine_dir passes program_dir()).
fs::path engine_dir_beside(const std::optional<fs::path>& program_folder);

// A path as a person reads it (messages, log lines, replies, the diagnostics bundle): a
// path inside the held program folder with the folder's name (program_dir) in place of
// /proc/<pid>/fd/<n>, which names nothing once this process has ended; any other path as
// it is. The held form is for the children only.
std::string shown_path(const fs::path& path);
// The same for every held path inside a text: an error that quotes a path, or what a child
// wrote (a Python traceback names its script by the path it was started with).
std::string with_shown_paths(std::string_view text);

// The embedded interpreter inside an engine folder: python_embedded/bin/python3.
fs::path embedded_python(const fs::path& engine_folder);

// The system's Python, whose Debian packages hold the engine's modules. Named by its full
// path: another python3 earlier on PATH (pyenv, conda) lacks them.
inline constexpr const char* kSystemPython = "/usr/bin/python3";

// Interpreters that may run an engine script, best first: the embedded one when it
// exists (the build's venv of the system Python), then the system Python. A release tree
// has no embedded one.
std::vector<std::string> python_candidates(const fs::path& engine_folder);

// Sets PYTHONPATH to `python_path`, and PYTHONSAFEPATH so that the interpreter adds no
// folder of its own in front of it.
void set_import_path(ChildCommand& command, const std::string& python_path);

// The command that runs `script` (given as a full path, or nothing when the caller adds
// every argument itself) with the first Python candidate: working folder the engine
// folder, VOXLOOM_MODELS_ROOT, VOXLOOM_RELAY_BASE (the relay's base, "" without one),
// VOXLOOM_OWN_KEY_BASE and _MODEL (what empty own-key settings stand for), the proxy
// variables of the network settings, PYTHONPATH and PYTHONSAFEPATH (set_import_path),
// and for the embedded interpreter PYTHONIOENCODING=utf-8 (and PYTHONHOME when it is a
// relocatable runtime rather than a venv).
ChildCommand build_python_command(const fs::path& engine_folder,
                                  const std::optional<fs::path>& script = std::nullopt);

// The same command with a given interpreter (one of python_candidates) as its program; the
// embedded interpreter's variables are set only when its path lies in python_embedded.
ChildCommand build_python_command_for(const std::string& interpreter, const fs::path& engine_folder,
                                      const std::optional<fs::path>& script = std::nullopt);

}  // namespace voxloom::engine
