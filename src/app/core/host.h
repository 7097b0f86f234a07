#pragma once
// What the desktop backend needs of the window around it. The GTK shell implements it;
// the headless harness implements it with a recorder and scripted dialog answers.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"

namespace voxloom::app {

// A file-type filter of a dialog: a name and its extensions without dots ("wav", "mp3").
struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;
};

class Host {
public:
    virtual ~Host() = default;

    // Sends an event to the page. Safe from any thread; events sent before the page
    // listens are kept until it does.
    virtual void emit_event(const std::string& name, const Json& payload) = 0;

    // Native dialogs. They block the calling thread (never the window's main loop) until
    // the user closes them; nothing means the user cancelled. A save dialog's suggested
    // name may be a path: the dialog then starts in its folder.
    virtual std::optional<std::string> pick_file(const std::vector<FileFilter>& filters) = 0;
    virtual std::vector<std::string> pick_files(const std::vector<FileFilter>& filters) = 0;
    virtual std::optional<std::string> pick_folder() = 0;
    virtual std::optional<std::string> pick_save_file(const std::vector<FileFilter>& filters,
                                                      const std::string& suggested_name,
                                                      const std::string& title) = 0;

    // Window operations of the main window. Errors are texts for the page.
    virtual void close_main_window() = 0;
    virtual void minimize_main_window() = 0;
    virtual void toggle_maximize_main_window() = 0;
    virtual std::optional<std::string> set_main_window_size(double width, double height) = 0;

    // Ends the program (the engine and every child with it) and starts the program file
    // at its path again with the same arguments: the last step of an installed update.
    virtual void restart_program() = 0;

    // Runs `work` on the window's main thread (at once when called there).
    virtual void run_on_ui_thread(std::function<void()> work) = 0;
};

}  // namespace voxloom::app
