#pragma once
// The gate every recognition command passes before it starts an engine: a missing model
// is downloaded at once, offered with a question, or refused, and each outcome becomes an
// exit code.
#include <functional>
#include <string>
#include <vector>

#include "common/result.h"
#include "voxl/console/global_options.h"

namespace voxl {

// How the gate talks to the user; the defaults are the real console.
struct GateConsole {
    // Whether the user can be asked (standard input is a terminal).
    std::function<bool()> is_interactive;
    // One answer line; an error when reading fails.
    std::function<voxloom::Result<std::string>()> read_answer;

    static GateConsole real();
};

// 0 when `key` is (now) installed; otherwise the code the caller returns at once:
// 1 the check or the download could not run (or the answer could not be read), or the
//   models root is one the user cannot write (the roads to one they can are printed),
// 3 the download did not complete,
// 4 a download is needed but may not happen (--offline, no console, declined).
// `label` names the model in messages ("transcription model 'x_asr_zh_en'"); `key` is
// what the script checks and downloads. --yes and --quiet both download without asking;
// --offline refuses even with them. Messages go to standard error. `run_keys` are every
// key the run needs (`key` among them or not): the roads printed for a models root the
// user cannot write install them all, so that the same run then goes through.
int ensure_model_installed(const std::string& key, const std::string& label, const GlobalOptions& globals,
                           const GateConsole& console = GateConsole::real(),
                           const std::vector<std::string>& run_keys = {});

}  // namespace voxl
