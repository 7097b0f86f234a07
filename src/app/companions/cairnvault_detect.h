#pragma once
// Cairnvault, the knowledge base beside Voxloom: whether it is installed, whether its
// vault is set up, whether it runs (CairnvaultStatus), and the start of its desktop
// program. Its settings file ($XDG_CONFIG_HOME/cairnvault/config.json) is only read.
#include <filesystem>
#include <optional>
#include <string>

#include "app/companions/companion_programs.h"
#include "common/json.h"
#include "common/result.h"

namespace voxloom::app {

struct CairnvaultStatus {
    bool installed = false;
    bool ready = false;
    bool running = false;
    bool auto_ingest = true;
    std::optional<std::string> binary;
    std::optional<std::string> vault;  // as the settings write it
    std::optional<std::string> data_dir;
    std::optional<std::string> config;
    std::string reason = "not_installed";  // "ok", "not_ready" or "not_installed"

    // The nine members in the order above.
    OrderedJson to_json() const;
};

// The executable: cairnvault-desktop, Cairnvault or cairnvault in $XDG_DATA_HOME/Cairnvault
// (then .../cairnvault), then /opt/Cairnvault (then /opt/cairnvault), then the program of
// a desktop entry cairnvault-desktop.desktop, cairnvault.desktop or Cairnvault.desktop.
std::optional<std::filesystem::path> find_cairnvault_exe(const CompanionRoots& roots);

// One of our processes runs an executable whose file name ends in "cairnvault" or
// "cairnvault-desktop" (any letter case).
bool cairnvault_running(const std::filesystem::path& proc = "/proc");

// Never fails. A vault path that is not absolute counts as no vault set up ("not_ready"):
// it would be taken from wherever our program happens to run.
CairnvaultStatus detect_cairnvault(const CompanionRoots& roots = CompanionRoots::from_environment());

// Whether the program is the desktop edition, judged by its file name alone.
bool is_desktop_edition(const std::filesystem::path& binary);

// Starts the desktop program detached; rejects with "not_installed", "not_gui" or the
// system's text of a failed start.
Result<Json> cairn_open();

}  // namespace voxloom::app
