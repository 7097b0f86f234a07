#pragma once
// The bodies of the window commands (close, minimise, maximise, resize the main window)
// and of `open_external_url`, which opens an https link in the user's browser.
#include <string>
#include <string_view>

#include "app/core/command_api.h"
#include "common/result.h"

namespace voxloom::app {

CommandBodies window_command_bodies();

// The smallest inner size of the main window, in logical pixels.
inline constexpr double kMinWindowWidth = 800;
inline constexpr double kMinWindowHeight = 600;

struct WindowSize {
    double width = 0;
    double height = 0;
};

// The size `set_window_size` asks for: each side at least its minimum; a value that is
// not a number gives the minimum.
WindowSize clamped_window_size(double width, double height);

// What opens a link: a program given the link as its one argument, started without a
// shell and reaped when it ends.
struct ExternalOpener {
    std::string program = "xdg-open";
};

// Opens `url` when it begins with "https://" exactly (lower case, no trimming); else the
// error "only https", and nothing is started. The error of a failed start is the
// system's. The opener is not waited for.
Status open_external_url(const std::string& url, const ExternalOpener& opener = {});

}  // namespace voxloom::app
