#pragma once
// The desktop program's command set as data: every command the page can call, the keys
// and kinds of its arguments in binding order, whether it answers in call order or as an
// independent task, where its work runs, and the area whose body serves it.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace voxloom::app {

// How one argument is read from the call. The two injected values are never read from
// the call: the dispatcher supplies them (the window through the Host, the AppState).
enum class ArgKind {
    Text,         // a string, the empty one included; missing or null fails
    OptText,      // a string; missing or null is absent
    Flag,         // true or false; missing or null fails
    OptFlag,      // true or false; missing or null is absent
    Integer,      // a signed 64-bit integer, no fraction or exponent; missing or null fails
    OptInteger,   // as Integer; missing or null is absent
    Number,       // any JSON number, read as a 64-bit float; missing or null fails
    Texts,        // an array of strings; missing or null fails
    Path,         // as Text, naming a file: a NUL byte is refused (the system would cut the path there)
    OptPath,      // as OptText, naming a file
    Paths,        // as Texts, each naming a file
    OptList,      // an array of any values, passed on unchanged; missing or null is absent
    Value,        // any JSON value, null included; missing fails
    OptValue,     // any JSON value but null; missing or null is absent
    InjectedApp,  // the calling window (the Host)
    InjectedState,  // the AppState
};

struct ArgSpec {
    const char* key;
    ArgKind kind;
};

// Sync commands answer one at a time in the order of the calls; async ones run as
// independent tasks that may overlap anything.
enum class CallMode { Sync, Async };

// Where a command's longest work runs: the serial command thread (the place of the
// event loop in the table of the commands), a worker, a thread that may block for long
// (dialogs, scripts, engine and server starts), or a thread of its own that outlives the
// call (downloads, model downloads and moves).
enum class WorkPlace { EventLoop, Worker, BlockingPool, OwnThread };

// The area of the backend whose body serves a command.
enum class Area {
    Core,           // save path, network settings, file_exists
    Window,         // window buttons and external links
    Pickers,        // open file, open files, pick folder
    Intake,         // path expansion, dropped files, drafts, text export
    Recognition,    // transcription, microphone, speaker identification
    Ocr,            // OCR of images and PDF
    Translation,    // translation server and cloud text settings
    OnlineImport,   // downloads from links, yt-dlp
    Models,         // model checks, downloads, models folder
    Updates,        // application updates
    Housekeeping,   // hardware, temporary files, logs, diagnostics
    Daxo,           // the Daxo companion
    Cairnvault,     // the Cairnvault companion
};

struct CommandSpec {
    std::string_view name;
    std::vector<ArgSpec> args;  // in binding order
    CallMode mode;
    WorkPlace place;
    Area area;
    // The call's request headers and raw byte body reach the body; with a byte body the
    // keyed arguments are read from the headers of the same names (case-insensitive),
    // since one call cannot carry both a byte body and a JSON object.
    bool takes_call_body = false;
};

// Every command, in the table's order.
std::span<const CommandSpec> command_table();

// The command of that exact name (case-sensitive, byte for byte), or nullptr.
const CommandSpec* find_command(std::string_view name);

}  // namespace voxloom::app
