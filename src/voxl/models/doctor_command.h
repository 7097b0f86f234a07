#pragma once
// `voxl doctor`: checks that the engine folder holds what the other commands start and
// that the models root exists, and shows the state of every catalog model.
#include <string>
#include <vector>

#include "common/json.h"
#include "voxl/console/global_options.h"

namespace voxl {

// One row of the installation test.
struct DoctorCheck {
    std::string check;   // the row's label
    bool ok = false;     // the tested path exists
    std::string detail;  // the path shown for the row
};

// The five rows for `engine_folder` and `models_root`, in their fixed order.
std::vector<DoctorCheck> doctor_checks(const std::string& engine_folder, const std::string& models_root);

// One object per row with the members check, detail and ok, in this order.
voxloom::OrderedJson doctor_checks_json(const std::vector<DoctorCheck>& rows);

// "  OK   engine dir           /path" / "  FAIL ..."
std::string doctor_row_line(const DoctorCheck& row);

// The handler; takes no words of its own. 0 when all five rows are OK (always with
// --json), else 1.
int cmd_doctor(const std::vector<std::string>& args, const GlobalOptions& globals);

}  // namespace voxl
