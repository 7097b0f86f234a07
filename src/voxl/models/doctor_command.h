#pragma once
// `voxl doctor`: checks that the engine folder holds what the other commands start, that
// the Python the engine starts with has its modules, that ffmpeg is there and that the
// models root exists, and shows the state of every catalog model.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "voxl/console/global_options.h"

namespace voxl {

// One row of the installation test.
struct DoctorCheck {
    std::string check;   // the row's label
    bool ok = false;     // the tested path exists, the tested program works
    std::string detail;  // the path shown for the row, and what is wrong with it
};

// The Python the engine starts with (see engine::python_candidates), asked whether it can
// import the engine's modules: its path, and ": cannot import NAME, ..." when it cannot.
DoctorCheck engine_python_check(const std::filesystem::path& engine_folder);

// The models root: OK when it exists, or when the first model download can make it (its
// nearest existing parent is a folder the user may write to); the detail says which. One
// that exists but that the user cannot write is OK only while no model needs installing
// (`to_install`, the keys not installed), and the detail says that it cannot be written.
DoctorCheck models_root_check(const std::filesystem::path& root, const std::vector<std::string>& to_install = {});

// The ffmpeg every recording is read through (find_ffmpeg's answer).
DoctorCheck ffmpeg_check(const std::optional<std::filesystem::path>& ffmpeg);

// The six rows for `engine_folder` and `models_root` (where `to_install` are the models
// that need installing), in their fixed order.
std::vector<DoctorCheck> doctor_checks(const std::string& engine_folder, const std::string& models_root,
                                       const std::vector<std::string>& to_install = {});

// One object per row with the members check, detail and ok, in this order.
voxloom::OrderedJson doctor_checks_json(const std::vector<DoctorCheck>& rows);

// "  OK   engine dir           /path" / "  FAIL ..."
std::string doctor_row_line(const DoctorCheck& row);

// The handler; takes no words of its own. 0 when all six rows are OK (always with
// --json), else 1; a models root the user cannot write that lacks models is followed by the
// roads to one they can.
int cmd_doctor(const std::vector<std::string>& args, const GlobalOptions& globals);

}  // namespace voxl
