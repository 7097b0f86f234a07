#pragma once
// `voxl live`: dictation from the default microphone. Partial text goes to standard error
// as it comes; the first Ctrl+C stops the microphone and the final text goes to standard
// output (exit 0). A microphone source that ends by itself ends the run the same way.
#include <string>
#include <vector>

#include "voxl/console/global_options.h"

namespace voxl {

// 0 with the final text, 2 for an option error, the model gate's code, 1 for any other
// failure.
int cmd_live(const std::vector<std::string>& args, const GlobalOptions& globals);

}  // namespace voxl
